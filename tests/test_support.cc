#include "test_support.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "convert/event_rendering.h"
#include "driver/dispatch_file.h"
#include "formats/cp932.h"
#include "platform/console/console.h"
#include "platform/files/batch_file_system.h"
#include "platform/files/recorded_name.h"

std::string ScratchDirectory::operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

namespace {

class RenderedText final : public TextOut {
 public:
  explicit RenderedText(std::string& bytes) : bytes_(bytes) {}
  void text(std::string_view utf8) override {
    // Code page 932 takes no more bytes than UTF-8 for any character.
    std::string encoded(utf8.size(), '\0');
    encoded.resize(static_cast<std::size_t>(chtconv::write_cp932(encoded.data(), utf8) - encoded.data()));
    bytes_ += encoded;
  }
  void name(std::string_view name) override { bytes_ += recorded_name(name); }

 private:
  std::string& bytes_;
};

}  // namespace

bool dispatch_file(FileSystem& files, EventSink& events, std::string_view name) {
  ConversionPlan plan = plan_conversion(name);
  run_conversion_alone(files, events, plan);
  return plan.kind != Conversion::kNone;
}

void RenderedEvents::report(const Event& event) {
  RenderedText out(is_finding(event.kind) ? warnings_ : bytes_);
  render_event(event, console_language(), out);
}

FileSystem& system_file_system() { return system_batch_file_system(); }

const char* const kBanner = "Quorlin - cheat file converter   v0.21 (WIN32) 2002.12.01.\n";

std::string exported(const std::string& shown, const std::string& stem, char version) {
  std::string v(1, version);
  return cp932(" 【cht2wrk" + v + shown + "】 -> " + stem + "__" + v + ".wrk\n" + " 【cht2txt " + shown + "】 -> " +
               stem + "__" + v + ".txt\n");
}

namespace {

void add_tree_entries(const std::string& root, const std::string& relative, std::vector<std::string>& entries) {
  std::string path = relative.empty() ? root : std::string(root).append("/").append(relative);
  for (const std::string& name : directory_entries(path)) {
    std::string entry = relative.empty() ? name : std::string(relative).append("/").append(name);
    entries.push_back(entry);
    std::error_code error;
    if (std::filesystem::is_directory(
            std::filesystem::symlink_status(std::string(root).append("/").append(entry), error)))
      add_tree_entries(root, entry, entries);
  }
}

}  // namespace

std::vector<std::string> tree_entries(const std::string& path) {
  std::vector<std::string> entries;
  add_tree_entries(path, "", entries);
  std::sort(entries.begin(), entries.end());
  return entries;
}

const std::string_view kGameNameUtf8 = "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0.CHT";
const std::string_view kGameNameRecorded = "\x83Q\x81[\x83\x80.CHT";

const char* const kUsageUtf8 =
    "  使用方法：チートファイルを与える\n"
    "　　処理１：.chtを与える→.wrk及び.txtを出力する\n"
    "　　処理２：.txtを与える→.chtを作成する\n"
    "　　処理３：.wrkを与える→.chtを作成する\n\n"
    "  ・cht ファイルのバージョン（VER0, VER1）は自動判別します。\n"
    "　・txt,wrk から変換されるcht ファイルはVER1形式になります。\n"
    "  ・cht から生成されるファイルは、元のファイル名に __(1/2) が付加されます。\n"
    "　・上書き確認は行いません。（cht 作成時のみ例外）\n"
    "　・拡張子が複数付加されているファイルには対応していません。\n"
    "　・ワイルドカードにも対応しています。（拡張子は必須）\n"
    "\n";

std::string hex_bytes(std::string_view hex) {
  std::string bytes;
  int high = -1;
  for (char c : hex) {
    if (c == ' ' || c == '\n')
      continue;
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>(high * 16 + digit);
      high = -1;
    }
  }
  return bytes;
}

std::string crlf(std::string_view text) {
  std::string stored;
  for (char c : text) {
    if (c == '\n')
      stored += '\r';
    stored += c;
  }
  return stored;
}

namespace {
void append_le32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes += static_cast<char>((value >> shift) & 0xff);
}
}  // namespace

std::string ver1_record_bytes(std::string_view name, std::uint32_t address, std::uint32_t value, int option,
                              int hex_view, int width_code) {
  std::string bytes(name.substr(0, 34));
  bytes.resize(36, '\0');
  append_le32(bytes, address);
  append_le32(bytes, value);
  bytes += static_cast<char>(option);
  bytes += static_cast<char>(hex_view);
  bytes += static_cast<char>(width_code);
  bytes += '\0';
  return bytes;
}

const char* const kExampleWorkFile =
    "#VER1\n#cht=game.CHT\n"
    "#-------------------------------\n#cheat 1/2\n#-------------------------------\n"
    "Lives\n2048\n0x09\n010\n"
    "#-------------------------------\n#cheat 2/2\n#-------------------------------\n"
    "Money\n4096\n9999\n001\n"
    "#-------------------------------\n#EOF\n";

std::string example_cheat_file() {
  return header_bytes(1, 2) + ver1_record_bytes("Lives", 2048, 9, 0, 1, 0) +
         ver1_record_bytes("Money", 4096, 9999, 0, 0, 1);
}

std::string header_bytes(std::uint32_t version, std::uint32_t count) {
  std::string bytes;
  append_le32(bytes, version);
  append_le32(bytes, count);
  append_le32(bytes, 0);
  append_le32(bytes, 0);
  return bytes;
}
