// The C interface of the names and the findings' sentences (chtconv.h),
// beside that of the whole files: statuses only leave it, std::bad_alloc
// told as CHTCONV_OUT_OF_MEMORY.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "chtconv/chtconv.h"
#include "chtconv/finding_text.h"
#include "chtconv/names.h"

namespace {

using chtconv::CheatRecordV0;
using chtconv::CheatRecordV1;

static_assert(CHTCONV_NAME_SET == static_cast<int>(chtconv::NameStatus::kSet) &&
              CHTCONV_NAME_CUT == static_cast<int>(chtconv::NameStatus::kCut) &&
              CHTCONV_NAME_TOO_LONG == static_cast<int>(chtconv::NameStatus::kTooLong) &&
              CHTCONV_NAME_LACKING == static_cast<int>(chtconv::NameStatus::kLacking));
static_assert(sizeof(chtconv_record_v1) == sizeof(CheatRecordV1) && sizeof(chtconv_record_v0) == sizeof(CheatRecordV0));

void* allocate(std::size_t size) {
  // One byte at least: malloc(0) may give null.
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): released by chtconv_free
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr)
    throw std::bad_alloc();
  return memory;
}

int give_name_text(const chtconv::NameText& converted, chtconv_name_text* out) {
  auto* text = static_cast<char*>(allocate(converted.text.size() + 1));
  std::memcpy(text, converted.text.data(), converted.text.size());
  text[converted.text.size()] = '\0';
  size_t* lacking = nullptr;
  try {
    lacking = static_cast<size_t*>(allocate(converted.lacking.size() * sizeof(size_t)));
  } catch (const std::bad_alloc&) {
    chtconv_free(text);
    throw;
  }
  std::copy(converted.lacking.begin(), converted.lacking.end(), lacking);
  *out = {text, converted.text.size(), lacking, converted.lacking.size()};
  return CHTCONV_OK;
}

template <typename Convert>
int convert(const char* input, std::size_t size, chtconv_name_text* out, Convert convert_text) noexcept {
  if ((input == nullptr && size != 0) || out == nullptr)
    return CHTCONV_INVALID_ARGUMENT;
  try {
    return give_name_text(convert_text(size == 0 ? std::string_view() : std::string_view(input, size)), out);
  } catch (const std::bad_alloc&) {
    return CHTCONV_OUT_OF_MEMORY;
  }
}

// The C record is the C++ one byte for byte: the name is set on a copy
// and copied back.
template <typename Record, typename C>
int set_name_of(C* record, const char* utf8, std::size_t size, int long_name, int* status, size_t* at) noexcept {
  if (record == nullptr || (utf8 == nullptr && size != 0) || status == nullptr || at == nullptr ||
      (long_name != CHTCONV_LONG_NAME_REFUSE && long_name != CHTCONV_LONG_NAME_CUT))
    return CHTCONV_INVALID_ARGUMENT;
  Record copy;
  std::memcpy(copy.name.data(), record->name, sizeof record->name);
  chtconv::NameSetting setting =
      chtconv::set_name(copy, size == 0 ? std::string_view() : std::string_view(utf8, size),
                        long_name == CHTCONV_LONG_NAME_CUT ? chtconv::LongName::kCut : chtconv::LongName::kRefuse);
  std::memcpy(record->name, copy.name.data(), sizeof record->name);
  *status = static_cast<int>(setting.status);
  *at = setting.at;
  return CHTCONV_OK;
}

}  // namespace

extern "C" {

const char* chtconv_finding_sentence(int kind, int language) {
  if (language != CHTCONV_JAPANESE && language != CHTCONV_ENGLISH)
    return "";
  // The table's sentences are literals: each ends in a zero byte.
  std::string_view sentence = chtconv::finding_sentence(
      static_cast<chtconv::FindingKind>(kind),
      language == CHTCONV_ENGLISH ? chtconv::Language::kEnglish : chtconv::Language::kJapanese);
  return sentence.empty() ? "" : sentence.data();
}

int chtconv_left_out_sentence(uint64_t count, int language, char** text, size_t* size) {
  if ((language != CHTCONV_JAPANESE && language != CHTCONV_ENGLISH) || text == nullptr || size == nullptr)
    return CHTCONV_INVALID_ARGUMENT;
  try {
    std::string sentence = chtconv::left_out_sentence(
        count, language == CHTCONV_ENGLISH ? chtconv::Language::kEnglish : chtconv::Language::kJapanese);
    auto* out = static_cast<char*>(allocate(sentence.size() + 1));
    std::memcpy(out, sentence.c_str(), sentence.size() + 1);
    *text = out;
    *size = sentence.size();
    return CHTCONV_OK;
  } catch (const std::bad_alloc&) {
    return CHTCONV_OUT_OF_MEMORY;
  }
}

int chtconv_utf8_from_cp932(const char* cp932, size_t size, chtconv_name_text* out) {
  return convert(cp932, size, out, [](std::string_view text) { return chtconv::utf8_from_cp932(text); });
}

int chtconv_cp932_from_utf8(const char* utf8, size_t size, chtconv_name_text* out) {
  return convert(utf8, size, out, [](std::string_view text) { return chtconv::cp932_from_utf8(text); });
}

int chtconv_set_name_v0(chtconv_record_v0* record, const char* utf8, size_t size, int long_name, int* status,
                        size_t* at) {
  return set_name_of<CheatRecordV0>(record, utf8, size, long_name, status, at);
}

int chtconv_set_name_v1(chtconv_record_v1* record, const char* utf8, size_t size, int long_name, int* status,
                        size_t* at) {
  return set_name_of<CheatRecordV1>(record, utf8, size, long_name, status, at);
}

}  // extern "C"
