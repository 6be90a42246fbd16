// What became of a conversion, as one value: its lines say the same to a
// person; a batch reads this to know whether a conversion may have failed
// only for what ran beside it.
#pragma once

enum class ConversionStatus {
  // Everything it was to write is written (a source that is not whole is
  // converted as far as it goes, and said so).
  kDone,
  // Its source is not there (any more): nothing to convert.
  kAbsent,
  // Its source is no cheat file of a known version: nothing written.
  kNotConvertible,
  // A source, or the file a backup copies, could not be read.
  kReadFailed,
  // An output, a target or a backup could not be written or named.
  kWriteFailed,
  // Memory ran out: what was left undone is not written.
  kNoMemory,
};

// Whether anything of it failed, which may not fail alone.
constexpr bool failed(ConversionStatus status) {
  return status == ConversionStatus::kReadFailed || status == ConversionStatus::kWriteFailed ||
         status == ConversionStatus::kNoMemory;
}

// The status so far after a step whose own outcome is `next`: the first
// failure stands.
constexpr ConversionStatus first_failure(ConversionStatus so_far, ConversionStatus next) {
  return failed(so_far) ? so_far : next;
}
