#include "convert/windowed_parse.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include <chtconv/cheat_file.h>

#include "convert/import_records.h"
#include "formats/line_splitter.h"
#include "formats/text_form_parts.h"
#include "formats/work_file_fast_reader.h"

namespace {

// Eight bytes at a time: a window is counted in a fraction of its parse.
std::uint64_t count_line_feeds(const char* bytes, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101U;
  constexpr std::uint64_t kLow7 = kOnes * 0x7f;
  std::uint64_t count = 0;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + at, 8);
    word ^= kOnes * '\n';
    // The high bit of each byte that is not zero, with no carry between
    // bytes: the rest are the line feeds.
    std::uint64_t not_zero = ((word & kLow7) + kLow7) | word;
    std::uint64_t line_feeds = (~not_zero & (kOnes << 7)) >> 7;
    // The sum of the eight bytes, each 0 or 1, lands in the top byte.
    count += (line_feeds * kOnes) >> 56;
  }
  return count + static_cast<std::uint64_t>(std::count(bytes + at, bytes + size, '\n'));
}

// The text list's reader, its records encoded, counting the line feeds it
// is fed.
class TextListPart {
 public:
  TextListPart(chtconv::EncodedRead& out, const chtconv::TextListStart& start)
      : encoder_(out), reader_(encoder_, start) {}

  [[nodiscard]] chtconv::ReadStatus feed(chtconv::ByteView bytes) {
    std::span<const char> chars = chtconv::chars_of(bytes);
    line_feeds_ += count_line_feeds(chars.data(), chars.size());
    return reader_.feed(bytes);
  }
  [[nodiscard]] chtconv::ReadStatus finish() { return reader_.finish(); }
  [[nodiscard]] std::uint64_t line_feeds() const { return line_feeds_; }

 private:
  chtconv::RecordEncoder encoder_;
  chtconv::TextListPartReader reader_;
  std::uint64_t line_feeds_ = 0;
};

// The windows of each form are sized for memory: a window's encoded records
// are kept until they are passed on, and up to a window per thread and its
// spares are in memory at a time, within a bound of the form's.

// The text list's lines are independent: a window may begin after any line
// feed, and what came before never changes how it reads.  Its records take
// about three times the bytes of its lines: its windows are small.
struct TextListForm {
  using Reader = TextListPart;
  static constexpr std::size_t kWindowBytes = std::size_t{64} * 1024;
  static constexpr unsigned kSpareWindows = 4;
  static constexpr std::size_t kMostBytesInFlight = 12 * kWindowBytes;
  static chtconv::TextListStart start(bool at_file_start, bool /*zero_byte_found*/) {
    return at_file_start ? chtconv::TextListStart{} : chtconv::TextListStart{1, false};
  }
  // Its reader holds no findings back: a zero byte said before a window
  // changes nothing of what the window says.
  static bool reads_otherwise_after_zero_byte(const Reader& /*reader*/) { return false; }
  static void note_zero_byte_found(Reader& /*reader*/) {}
  // Where the next window may begin; 0 when nowhere.
  static std::size_t cut(std::string_view bytes) {
    std::size_t line_feed = bytes.rfind('\n');
    return line_feed == std::string_view::npos ? 0 : line_feed + 1;
  }
  // Windows are cut only after a line feed.
  static bool ends_between(Reader& /*reader*/) { return true; }
};

// A work file's window begins at a plain separator line, and reads as the
// serial reader reads it only when the block before ended in step.  Its
// records take about a third of the bytes of its blocks, and the fast path
// parses several times faster than the windows are read: its windows are
// as large as the input's buffer (platform/input_file.cc), so that each is
// read straight from the file, and a few are in flight.
struct WorkFileForm {
  using Reader = chtconv::WorkFileFastReader;
  static constexpr std::size_t kWindowBytes = std::size_t{256} * 1024;
  static constexpr unsigned kSpareWindows = 1;
  static constexpr std::size_t kMostBytesInFlight = 6 * kWindowBytes;
  static chtconv::WorkFileStart start(bool at_file_start, bool zero_byte_found) {
    chtconv::WorkFileStart start = at_file_start ? chtconv::WorkFileStart{} : chtconv::kWorkFilePartStart;
    start.zero_byte_found = zero_byte_found;
    return start;
  }
  // A zero byte found takes a place among the findings a block holds
  // back, and is not found again after one said before.
  static bool reads_otherwise_after_zero_byte(const Reader& reader) { return reader.zero_byte_found(); }
  static void note_zero_byte_found(Reader& reader) { reader.note_zero_byte_found(); }
  static std::size_t cut(std::string_view bytes) { return chtconv::last_part_start(bytes); }
  static bool ends_between(Reader& reader) { return reader.ends_between_blocks(); }
};

// A reader and what it has found since last passed on: begun at a window
// that may be read on its own, and fed on with the windows after it that
// may not.
template <typename Form>
struct Part {
  Part(std::unique_ptr<chtconv::EncodedRead> collected_in, bool at_file_start, bool zero_byte_found = false)
      : collected(std::move(collected_in)), reader(*collected, Form::start(at_file_start, zero_byte_found)) {}

  std::unique_ptr<chtconv::EncodedRead> collected;
  typename Form::Reader reader;
  // Line feeds before its first byte: its findings' lines count from 1.
  std::uint64_t lines_before = 0;
  // Whether a window that begins where its bytes end reads on its own.
  bool ends_between = false;
};

template <typename Form>
struct Window {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  bool first = false;
  // Whether it begins where a reader may start on its own, and so is
  // parsed on the pool.
  bool starts_part = false;
  // Set by its task, and read once done is.
  std::unique_ptr<Part<Form>> part;
  // Where its records go, taken by its part.
  std::unique_ptr<chtconv::EncodedRead> collected;
  bool out_of_memory = false;
  bool done = false;
};

// The share of a window's size kept for the bytes carried into it from the
// one before, those after that one's last cut: part of a line or a block.
constexpr std::size_t kCarriedShare = 16;

template <typename Form>
class WindowedRead {
 public:
  WindowedRead(InputFile& source, RecordSink& handler, std::size_t window_bytes, WorkerPool& pool)
      : source_(source),
        handler_(handler),
        window_bytes_(window_bytes),
        pool_(pool),
        most_in_flight_(std::min<std::size_t>(std::max(1U, pool.most_threads()) + Form::kSpareWindows,
                                              std::max<std::size_t>(2, Form::kMostBytesInFlight / window_bytes))),
        buffer_bytes_(window_bytes + window_bytes / kCarriedShare),
        carried_(new char[buffer_bytes_]) {}

  // The pool's tasks use the windows until they are done.
  ~WindowedRead() {
    for (const std::unique_ptr<Window<Form>>& window : in_flight_)
      wait_until_done(*window);
  }

  WindowedRead(const WindowedRead&) = delete;
  WindowedRead& operator=(const WindowedRead&) = delete;

  // How many parts the source was read in: windows read on their own.
  std::size_t run() {
    for (;;) {
      while (!at_end_ && in_flight_.size() < most_in_flight_)
        read_window();
      if (in_flight_.empty())
        break;
      pass_on_front();
    }
    if (part_ == nullptr)
      part_ = std::make_unique<Part<Form>>(std::make_unique<chtconv::EncodedRead>(), true);
    if (part_->reader.finish() != chtconv::ReadStatus::kFinished)
      throw std::bad_alloc();
    pass_on(*part_);
    return parts_;
  }

 private:
  // Reads the next window, cut where the next may begin, and sets it to be
  // parsed when it may be on its own.
  void read_window() {
    auto window = std::make_unique<Window<Form>>();
    window->bytes = take_buffer();
    window->collected = take_collected();
    std::memcpy(window->bytes.get(), carried_.get(), carried_size_);
    // A whole window of new bytes after those carried, while they leave
    // room for it: so read, they go straight from the file into the window.
    std::size_t wanted = carried_size_ <= buffer_bytes_ - window_bytes_ ? window_bytes_ : buffer_bytes_ - carried_size_;
    std::size_t got = source_.read(window->bytes.get() + carried_size_, wanted);
    std::size_t size = carried_size_ + got;
    carried_size_ = 0;
    window->first = first_;
    window->starts_part = next_starts_part_;
    if (got < wanted) {
      // The end of the source, or a failure the import sees afterwards.
      at_end_ = true;
    } else {
      std::size_t cut = Form::cut({window->bytes.get(), size});
      next_starts_part_ = cut > 0;
      if (cut > 0) {
        carried_size_ = size - cut;
        std::memcpy(carried_.get(), window->bytes.get() + cut, carried_size_);
        size = cut;
      }
    }
    window->size = size;
    if (size == 0 && !first_)
      return;
    first_ = false;
    Window<Form>* parsed = window.get();
    if (!parsed->first && !parsed->starts_part)
      parsed->done = true;
    in_flight_.push_back(std::move(window));
    if (!parsed->done)
      submit(*parsed);
  }

  void submit(Window<Form>& window) {
    try {
      pool_.run([this, &window] { parse(window); });
    } catch (...) {
      window.done = true;
      throw;
    }
  }

  // On a thread of the pool, or here when the pool has none to give.
  void parse(Window<Form>& window) noexcept {
    try {
      auto part = std::make_unique<Part<Form>>(std::move(window.collected), window.first);
      if (part->reader.feed(chtconv::bytes_of({window.bytes.get(), window.size})) != chtconv::ReadStatus::kReading)
        throw std::bad_alloc();
      part->ends_between = Form::ends_between(part->reader);
      window.part = std::move(part);
    } catch (const std::bad_alloc&) {
      window.out_of_memory = true;
    }
    // Told under the lock: once it is seen, the reader may be gone.  Only
    // the window waited for wakes the reader.
    std::lock_guard lock(mutex_);
    window.done = true;
    if (awaited_ == &window)
      done_.notify_one();
  }

  void wait_until_done(Window<Form>& window) {
    std::unique_lock lock(mutex_);
    awaited_ = &window;
    done_.wait(lock, [&window] { return window.done; });
    awaited_ = nullptr;
  }

  void pass_on_front() {
    Window<Form>& window = *in_flight_.front();
    wait_until_done(window);
    if (window.out_of_memory)
      throw std::bad_alloc();
    if (window.first) {
      part_ = std::move(window.part);
      ++parts_;
    } else if (window.part != nullptr && part_->ends_between) {
      if (part_->reader.finish() != chtconv::ReadStatus::kFinished)
        throw std::bad_alloc();
      pass_on(*part_);
      recycle(std::move(part_->collected));
      std::uint64_t lines_before = part_->lines_before + part_->reader.line_feeds();
      part_ = std::move(window.part);
      // A window parsed before a zero byte was said ahead of it is told of
      // it, or, when it found one too, read again told of it: rarely, as
      // zero bytes are.
      if (zero_said_ && Form::reads_otherwise_after_zero_byte(part_->reader)) {
        recycle(std::move(part_->collected));
        part_ = std::make_unique<Part<Form>>(take_collected(), false, true);
        read_on(window);
      } else if (zero_said_) {
        Form::note_zero_byte_found(part_->reader);
      }
      part_->lines_before = lines_before;
      ++parts_;
    } else {
      read_on(window);
    }
    pass_on(*part_);
    spare_buffers_.push_back(std::move(window.bytes));
    if (window.part != nullptr)
      recycle(std::move(window.part->collected));
    recycle(std::move(window.collected));
    in_flight_.pop_front();
  }

  // The window is read as the serial reader reads it: on from the part
  // before.
  void read_on(const Window<Form>& window) {
    if (part_->reader.feed(chtconv::bytes_of({window.bytes.get(), window.size})) != chtconv::ReadStatus::kReading)
      throw std::bad_alloc();
    part_->ends_between = Form::ends_between(part_->reader);
  }

  // A zero byte is said once in a source, and nothing after UTF-16, which
  // only the first part's reader can tell.
  void pass_on(Part<Form>& part) {
    if (!part.collected->records.empty())
      handler_.encoded_records(part.collected->records);
    for (chtconv::Finding finding : part.collected->findings) {
      if (utf16_said_ || (finding.kind == chtconv::FindingKind::kZeroByte && zero_said_))
        continue;
      if (finding.kind == chtconv::FindingKind::kZeroByte)
        zero_said_ = true;
      if (finding.kind == chtconv::FindingKind::kUtf16)
        utf16_said_ = true;
      finding.line += part.lines_before;
      handler_.finding(finding);
    }
    part.collected->clear();
  }

  // The records of a window are kept in vectors that are used again, so
  // that their memory is taken once, not once per window.
  std::unique_ptr<chtconv::EncodedRead> take_collected() {
    if (spare_collected_.empty())
      return std::make_unique<chtconv::EncodedRead>();
    std::unique_ptr<chtconv::EncodedRead> collected = std::move(spare_collected_.back());
    spare_collected_.pop_back();
    return collected;
  }

  void recycle(std::unique_ptr<chtconv::EncodedRead> collected) {
    if (collected == nullptr)
      return;
    collected->clear();
    spare_collected_.push_back(std::move(collected));
  }

  std::unique_ptr<char[]> take_buffer() {
    if (spare_buffers_.empty())
      return std::unique_ptr<char[]>(new char[buffer_bytes_]);
    std::unique_ptr<char[]> buffer = std::move(spare_buffers_.back());
    spare_buffers_.pop_back();
    return buffer;
  }

  InputFile& source_;
  RecordSink& handler_;
  std::size_t window_bytes_;
  WorkerPool& pool_;
  std::size_t most_in_flight_;
  // A window's bytes: its new bytes and those carried from the one before.
  std::size_t buffer_bytes_;

  // The bytes after the last window's cut, which begin the next.
  std::unique_ptr<char[]> carried_;
  std::size_t carried_size_ = 0;
  bool at_end_ = false;
  bool first_ = true;
  bool next_starts_part_ = false;

  std::mutex mutex_;
  std::condition_variable done_;
  // The window the reader waits for, if any.
  const Window<Form>* awaited_ = nullptr;
  std::deque<std::unique_ptr<Window<Form>>> in_flight_;
  std::vector<std::unique_ptr<char[]>> spare_buffers_;
  std::vector<std::unique_ptr<chtconv::EncodedRead>> spare_collected_;

  // The part being passed on.
  std::unique_ptr<Part<Form>> part_;
  bool zero_said_ = false;
  bool utf16_said_ = false;
  std::size_t parts_ = 0;
};

template <typename Form>
std::size_t read_in_windows(InputFile& source, RecordSink& handler, std::size_t window_bytes, WorkerPool& parses) {
  WindowedRead<Form> read(source, handler, std::max<std::size_t>(window_bytes, 1), parses);
  return read.run();
}

// A source under two windows, or a run of one thread, gains nothing from
// threads.
bool worth_windows(const InputFile& source, const WorkerPool* parses) {
  return source.regular_file_size() >= static_cast<long long>(kParseInWindowsFrom) && parses != nullptr &&
         parses->most_threads() > 1;
}

}  // namespace

void read_text_list_in_windows(InputFile& source, RecordSink& handler, WorkerPool* parses) {
  if (worth_windows(source, parses))
    read_in_windows<TextListForm>(source, handler, TextListForm::kWindowBytes, *parses);
  else
    feed_source<chtconv::TextListReader>(source, handler, parses);
}

void read_work_file_in_windows(InputFile& source, RecordSink& handler, WorkerPool* parses) {
  if (worth_windows(source, parses))
    read_in_windows<WorkFileForm>(source, handler, WorkFileForm::kWindowBytes, *parses);
  else
    feed_source<chtconv::WorkFileReader>(source, handler, parses);
}

std::size_t read_text_list_in_windows(InputFile& source, RecordSink& handler, std::size_t window_bytes,
                                      WorkerPool& parses) {
  return read_in_windows<TextListForm>(source, handler, window_bytes, parses);
}

std::size_t read_work_file_in_windows(InputFile& source, RecordSink& handler, std::size_t window_bytes,
                                      WorkerPool& parses) {
  return read_in_windows<WorkFileForm>(source, handler, window_bytes, parses);
}
