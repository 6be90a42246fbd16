#include "convert/import_records.h"

#include <cerrno>
#include <new>
#include <span>

#include "convert/backup.h"
#include "convert/cheat_file_writer.h"
#include "convert/findings.h"
#include "platform/threads/executor.h"

namespace {

// Each record the reader finds goes straight to the new cheat file; its
// findings are kept for the warnings.
class RecordsToCheatFile : public RecordSink {
 public:
  RecordsToCheatFile(CheatFileWriter& output, Findings& findings) : output_(output), findings_(findings) {}
  void record(const chtconv::CheatRecordV1& record) override { output_.write_record(record); }
  void encoded_records(std::span<const unsigned char> bytes) override { output_.write_encoded_records(bytes); }
  void finding(const chtconv::Finding& finding) override { findings_.add(finding); }

 private:
  CheatFileWriter& output_;
  Findings& findings_;
};

// The backup is put in place before the target is replaced, and before any
// later line, so the console reads as if it had been made first; it is
// copied while the source is read.  Before anything is said or decided the
// copy is waited for: a copy that failed stops the import as if at once.
ConversionStatus import_unguarded(FileSystem& files, EventSink& events, const ImportNames& names,
                                  std::int32_t provisional_count, RecordReader read_records, Backup& backup,
                                  Findings& findings) {
  const SourceName& source = names.source;
  const std::string& target = names.target;
  if (ConversionStatus begun = backup.begin(files, events, target, names.backup); failed(begun))
    return begun;
  InputFile input;
  if (!input.open(files, source.opened)) {
    ConversionStatus unread = names_nothing(errno) ? ConversionStatus::kAbsent : ConversionStatus::kReadFailed;
    if (ConversionStatus copied = backup.wait(); failed(copied))
      return copied;
    ConversionStatus status = first_failure(backup.finish(), unread);
    events.report(read_error(source.shown));
    return status;
  }
  CheatFileWriter output;
  if (!output.create(files, target, provisional_count)) {
    if (ConversionStatus copied = backup.wait(); failed(copied))
      return copied;
    backup.finish();
    events.report(write_error(target));
    return ConversionStatus::kWriteFailed;
  }
  RecordsToCheatFile records(output, findings);
  read_records(input, records, lane_of(files, &Executor::parses));
  if (ConversionStatus status = backup.finish(); failed(status))
    return status;
  // A source that fails part way is not taken for a short one: the target
  // keeps what it held.
  if (input.failed()) {
    events.report(read_error(source.shown));
    return ConversionStatus::kReadFailed;
  }
  if (!output.finish()) {
    events.report(write_error(target));
    return ConversionStatus::kWriteFailed;
  }
  return ConversionStatus::kDone;
}

}  // namespace

ConversionStatus import_records(FileSystem& files, EventSink& events, const ImportNames& names,
                                std::int32_t provisional_count, RecordReader read_records) {
  Backup backup;
  Findings findings;
  ConversionStatus status = ConversionStatus::kNoMemory;
  try {
    status = import_unguarded(files, events, names, provisional_count, read_records, backup, findings);
  } catch (const std::bad_alloc&) {
    // The target keeps what it held, and the batch goes on.
    if (!failed(backup.wait())) {
      backup.finish();
      events.report(write_error(names.target));
    }
  }
  // After every line of the import's own, whatever became of it: they are
  // about the source.
  report_findings(events, names.source.opened, findings);
  return status;
}
