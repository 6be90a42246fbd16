// The C interface over the whole-file calls and the streaming readers.
// Nothing but statuses leaves it: std::bad_alloc, all these calls may
// throw, becomes CHTCONV_OUT_OF_MEMORY.
#include "chtconv/chtconv.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "chtconv/text_list.h"
#include "chtconv/whole_file.h"
#include "chtconv/work_file.h"

namespace {

using chtconv::CheatFile;
using chtconv::CheatRecordV0;
using chtconv::CheatRecordV1;
using chtconv::FindingKind;

// The C records are the C++ ones, byte for byte.
static_assert(sizeof(chtconv_record_v0) == sizeof(CheatRecordV0) &&
              alignof(chtconv_record_v0) == alignof(CheatRecordV0));
static_assert(sizeof(chtconv_record_v1) == sizeof(CheatRecordV1) &&
              alignof(chtconv_record_v1) == alignof(CheatRecordV1));
// The kinds' fixed numbers are the enumeration's.
static_assert(static_cast<int>(FindingKind::kUtf16) == CHTCONV_FINDING_UTF16);
static_assert(static_cast<int>(FindingKind::kLineTooLong) == CHTCONV_FINDING_LINE_TOO_LONG);
static_assert(static_cast<int>(FindingKind::kNoNumber) == CHTCONV_FINDING_NO_NUMBER);
static_assert(static_cast<int>(FindingKind::kTextAfterNumber) == CHTCONV_FINDING_TEXT_AFTER_NUMBER);
static_assert(static_cast<int>(FindingKind::kNumberTooLarge) == CHTCONV_FINDING_NUMBER_TOO_LARGE);
static_assert(static_cast<int>(FindingKind::kNameCut) == CHTCONV_FINDING_NAME_CUT);
static_assert(static_cast<int>(FindingKind::kFlagsNotThreeCharacters) == CHTCONV_FINDING_FLAGS_NOT_THREE_CHARACTERS);
static_assert(static_cast<int>(FindingKind::kFlagsNotDigits) == CHTCONV_FINDING_FLAGS_NOT_DIGITS);
static_assert(static_cast<int>(FindingKind::kFieldLinesLeftOver) == CHTCONV_FINDING_FIELD_LINES_LEFT_OVER);
static_assert(static_cast<int>(FindingKind::kZeroByte) == CHTCONV_FINDING_ZERO_BYTE);
static_assert(static_cast<int>(FindingKind::kCycleShifted) == CHTCONV_FINDING_CYCLE_SHIFTED);
static_assert(static_cast<int>(FindingKind::kMissingFields) == CHTCONV_FINDING_MISSING_FIELDS);
static_assert(static_cast<int>(FindingKind::kByteCountOutOfRange) == CHTCONV_FINDING_BYTE_COUNT_OUT_OF_RANGE);
static_assert(static_cast<int>(FindingKind::kValueTooWide) == CHTCONV_FINDING_VALUE_TOO_WIDE);
static_assert(static_cast<int>(FindingKind::kNameUtf8) == CHTCONV_FINDING_NAME_UTF8);
static_assert(static_cast<int>(FindingKind::kAddressInHexadecimal) == CHTCONV_FINDING_ADDRESS_IN_HEXADECIMAL);

chtconv_record_v1 to_c(const CheatRecordV1& record) {
  chtconv_record_v1 out{};
  std::memcpy(out.name, record.name.data(), sizeof out.name);
  std::memcpy(out.reserved, record.reserved.data(), sizeof out.reserved);
  out.address = record.address;
  out.value = record.value;
  out.option = record.option;
  out.hex_view = record.hex_view;
  out.width_code = record.width_code;
  out.reserved_end = record.reserved_end;
  return out;
}

chtconv_record_v0 to_c(const CheatRecordV0& record) {
  chtconv_record_v0 out{};
  std::memcpy(out.name, record.name.data(), sizeof out.name);
  out.address = record.address;
  out.value = record.value;
  out.option = record.option;
  out.hex_view = record.hex_view;
  out.reserved = record.reserved;
  return out;
}

CheatRecordV1 from_c(const chtconv_record_v1& record) {
  CheatRecordV1 out;
  std::memcpy(out.name.data(), record.name, sizeof record.name);
  std::memcpy(out.reserved.data(), record.reserved, sizeof record.reserved);
  out.address = record.address;
  out.value = record.value;
  out.option = record.option;
  out.hex_view = record.hex_view;
  out.width_code = record.width_code;
  out.reserved_end = record.reserved_end;
  return out;
}

CheatRecordV0 from_c(const chtconv_record_v0& record) {
  CheatRecordV0 out;
  std::memcpy(out.name.data(), record.name, sizeof record.name);
  out.address = record.address;
  out.value = record.value;
  out.option = record.option;
  out.hex_view = record.hex_view;
  out.reserved = record.reserved;
  return out;
}

chtconv_finding to_c(const chtconv::Finding& finding) {
  return {static_cast<std::int32_t>(finding.kind), 0, finding.line};
}

// A buffer of malloc's, which chtconv_free releases.
struct Freed {
  void operator()(void* buffer) const { chtconv_free(buffer); }
};
template <typename T>
using Buffer = std::unique_ptr<T, Freed>;

template <typename T>
Buffer<T> allocate(std::size_t count) {
  // One element at least: malloc(0) may give null.
  void* memory = std::malloc(std::max<std::size_t>(count, 1) * sizeof(T));  // NOLINT(cppcoreguidelines-no-malloc)
  if (memory == nullptr)
    throw std::bad_alloc();
  return Buffer<T>(static_cast<T*>(memory));
}

// The C copies of the records, in a buffer of the library's; null for none.
template <typename C, typename Record>
C* c_records(const std::vector<Record>& records) {
  if (records.empty())
    return nullptr;
  Buffer<C> out = allocate<C>(records.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    out.get()[i] = to_c(records[i]);
  return out.release();
}

template <typename Record, typename C>
std::vector<Record> cpp_records(const C* records, std::size_t count) {
  std::vector<Record> out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(from_c(records[i]));
  return out;
}

CheatFile cpp_file(const chtconv_cheat_file& file) {
  CheatFile out;
  out.header = {file.header.version, file.header.count, file.header.reserved1, file.header.reserved2};
  if (file.header.version == 0 && file.records_v0 != nullptr)
    out.records_v0 = cpp_records<CheatRecordV0>(file.records_v0, file.record_count);
  else if (file.header.version == 1 && file.records_v1 != nullptr)
    out.records_v1 = cpp_records<CheatRecordV1>(file.records_v1, file.record_count);
  return out;
}

// Runs the call, and gives its status: bad_alloc, the one exception the
// library throws, is told as a status, and so is a size beyond what a
// container can hold.
template <typename Call>
int guarded(Call call) noexcept {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return CHTCONV_OUT_OF_MEMORY;
  } catch (const std::length_error&) {
    return CHTCONV_OUT_OF_MEMORY;
  }
}

template <typename Bytes>
int give_buffer(const Bytes& bytes, char** out, std::size_t* size) {
  Buffer<char> buffer = allocate<char>(bytes.size() + 1);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  buffer.get()[bytes.size()] = '\0';
  *size = bytes.size();
  *out = buffer.release();
  return CHTCONV_OK;
}

bool line_end_of(int code, chtconv::LineEnd& line_end) {
  if (code != CHTCONV_LINE_END_LF && code != CHTCONV_LINE_END_CRLF)
    return false;
  line_end = code == CHTCONV_LINE_END_LF ? chtconv::LineEnd::kLf : chtconv::LineEnd::kCrLf;
  return true;
}

chtconv::ByteView view(const unsigned char* bytes, std::size_t size) {
  return size == 0 ? chtconv::ByteView() : chtconv::ByteView(bytes, size);
}

int give_read(const chtconv::TextFormRead& read, chtconv_text_read* out) {
  Buffer<chtconv_record_v1> records(c_records<chtconv_record_v1>(read.records));
  Buffer<chtconv_finding> findings(c_records<chtconv_finding>(read.findings));
  *out = {records.release(), read.records.size(), findings.release(), read.findings.size()};
  return CHTCONV_OK;
}

int status_of(chtconv::ReadStatus status) {
  switch (status) {
    case chtconv::ReadStatus::kOutOfMemory: return CHTCONV_OUT_OF_MEMORY;
    case chtconv::ReadStatus::kAfterFinish: return CHTCONV_MISUSE;
    case chtconv::ReadStatus::kReading:
    case chtconv::ReadStatus::kFinished: return CHTCONV_OK;
  }
  return CHTCONV_OK;
}

}  // namespace

// What a C reader holds: the C++ reader of its form, and the callbacks it
// passes the records and findings on to.
struct chtconv_reader final : chtconv::RecordHandler {
  chtconv_callbacks callbacks{};
  void* user = nullptr;
  std::unique_ptr<chtconv::WorkFileReader> work_file;
  std::unique_ptr<chtconv::TextListReader> text_list;

  void record(const CheatRecordV1& record) override {
    if (callbacks.record != nullptr) {
      chtconv_record_v1 c = to_c(record);
      callbacks.record(user, &c);
    }
  }
  void finding(const chtconv::Finding& finding) override {
    if (callbacks.finding != nullptr) {
      chtconv_finding c = to_c(finding);
      callbacks.finding(user, &c);
    }
  }
};

extern "C" {

int chtconv_version(void) {
  chtconv::LibraryVersion version = chtconv::library_version();
  return version.major * 10000 + version.minor * 100 + version.patch;
}

void chtconv_free(void* buffer) {
  std::free(buffer);  // NOLINT(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
}

int chtconv_decode_cheat_file(const unsigned char* bytes, size_t size, chtconv_cheat_file* file) {
  if ((bytes == nullptr && size != 0) || file == nullptr)
    return CHTCONV_INVALID_ARGUMENT;
  return guarded([&] {
    CheatFile decoded = chtconv::decode_cheat_file(view(bytes, size));
    Buffer<chtconv_record_v0> v0(c_records<chtconv_record_v0>(decoded.records_v0));
    Buffer<chtconv_record_v1> v1(c_records<chtconv_record_v1>(decoded.records_v1));
    const chtconv::CheatHeader& header = decoded.header;
    *file = {{header.version, header.count, header.reserved1, header.reserved2},
             static_cast<std::int32_t>(decoded.status),
             0,
             decoded.records_v0.size() + decoded.records_v1.size(),
             v0.release(),
             v1.release()};
    return CHTCONV_OK;
  });
}

int chtconv_encode_cheat_file(const chtconv_cheat_file* file, unsigned char** bytes, size_t* size) {
  if (file == nullptr || bytes == nullptr || size == nullptr)
    return CHTCONV_INVALID_ARGUMENT;
  return guarded([&] {
    std::vector<unsigned char> encoded = chtconv::encode_cheat_file(cpp_file(*file));
    char* out = nullptr;
    int status = give_buffer(encoded, &out, size);
    *bytes = reinterpret_cast<unsigned char*>(out);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
    return status;
  });
}

int chtconv_render_work_file(const chtconv_cheat_file* file, const char* name, size_t name_size, int line_end,
                             char** text, size_t* size) {
  chtconv::LineEnd end{};
  if (file == nullptr || (name == nullptr && name_size != 0) || text == nullptr || size == nullptr ||
      !line_end_of(line_end, end))
    return CHTCONV_INVALID_ARGUMENT;
  return guarded([&] {
    std::string out;
    chtconv::append_work_file(out, cpp_file(*file),
                              name_size == 0 ? std::string_view() : std::string_view(name, name_size), end);
    return give_buffer(out, text, size);
  });
}

int chtconv_render_text_list(const chtconv_cheat_file* file, int line_end, char** text, size_t* size) {
  chtconv::LineEnd end{};
  if (file == nullptr || text == nullptr || size == nullptr || !line_end_of(line_end, end))
    return CHTCONV_INVALID_ARGUMENT;
  return guarded([&] {
    std::string out;
    chtconv::append_text_list(out, cpp_file(*file), end);
    return give_buffer(out, text, size);
  });
}

int chtconv_read_work_file(const unsigned char* bytes, size_t size, chtconv_text_read* read) {
  if ((bytes == nullptr && size != 0) || read == nullptr)
    return CHTCONV_INVALID_ARGUMENT;
  return guarded([&] { return give_read(chtconv::read_work_file(view(bytes, size)), read); });
}

int chtconv_read_text_list(const unsigned char* bytes, size_t size, chtconv_text_read* read) {
  if ((bytes == nullptr && size != 0) || read == nullptr)
    return CHTCONV_INVALID_ARGUMENT;
  return guarded([&] { return give_read(chtconv::read_text_list(view(bytes, size)), read); });
}

int chtconv_reader_new(int form, const chtconv_callbacks* callbacks, void* user, chtconv_reader** reader) {
  if ((form != CHTCONV_WORK_FILE && form != CHTCONV_TEXT_LIST) || callbacks == nullptr || reader == nullptr)
    return CHTCONV_INVALID_ARGUMENT;
  return guarded([&] {
    auto made = std::make_unique<chtconv_reader>();
    // Only as much of the callbacks as the caller knows of.
    std::memcpy(&made->callbacks, callbacks, std::min(callbacks->size, sizeof(chtconv_callbacks)));
    made->user = user;
    if (form == CHTCONV_WORK_FILE)
      made->work_file = std::make_unique<chtconv::WorkFileReader>(*made);
    else
      made->text_list = std::make_unique<chtconv::TextListReader>(*made);
    *reader = made.release();
    return CHTCONV_OK;
  });
}

int chtconv_reader_feed(chtconv_reader* reader, const unsigned char* bytes, size_t size) {
  if (reader == nullptr || (bytes == nullptr && size != 0))
    return CHTCONV_INVALID_ARGUMENT;
  chtconv::ByteView text(bytes, size);
  return status_of(reader->work_file != nullptr ? reader->work_file->feed(text) : reader->text_list->feed(text));
}

int chtconv_reader_finish(chtconv_reader* reader) {
  if (reader == nullptr)
    return CHTCONV_INVALID_ARGUMENT;
  return status_of(reader->work_file != nullptr ? reader->work_file->finish() : reader->text_list->finish());
}

void chtconv_reader_free(chtconv_reader* reader) { delete reader; }  // NOLINT(cppcoreguidelines-owning-memory)

}  // extern "C"
