// Lists the cheats of a Quorlin cheat file, one line each:
//
//   INDEX ADDRESS VALUE BYTES NAME
//
// the address and the value in hexadecimal, the width of the value in bytes
// and the name as its bytes (CP932 in the files Quorlin writes).  A short
// example of the chtconv formats library: the file is read into memory and
// decoded record by record.
//
//   list_cheats game.cht

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include <chtconv/cheat_file.h>
#include <chtconv/text_list.h>

namespace {

void print_cheat(std::int32_t index, std::int32_t address, std::uint32_t value, int bytes, std::string_view name) {
  std::printf("%d %08x %08x %d %.*s\n", static_cast<int>(index), static_cast<unsigned>(address),
              static_cast<unsigned>(value), bytes, static_cast<int>(name.size()), name.data());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: list_cheats FILE.cht\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "list_cheats: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::span<const unsigned char> all(bytes);
  chtconv::HeaderDecoding head = chtconv::decode_header(all);
  if (head.error != chtconv::CheatFileError::kNone) {
    std::fprintf(stderr, "list_cheats: %s is of no known version\n", argv[1]);
    return 1;
  }
  std::int32_t count = chtconv::records_held(head.header, bytes.size());
  std::size_t size = chtconv::record_size(head.header.version);
  std::printf("VER%d, %d cheats\n", static_cast<int>(head.header.version), static_cast<int>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::span<const unsigned char> at = all.subspan(chtconv::kHeaderSize + static_cast<std::size_t>(i) * size);
    if (head.header.version == 0) {
      chtconv::CheatRecordV0 record;
      chtconv::decode_record(at.first<chtconv::kRecordV0Size>(), record);
      print_cheat(i + 1, record.address, record.value, 1, chtconv::record_name(record));
    } else {
      chtconv::CheatRecordV1 record;
      chtconv::decode_record(at.first<chtconv::kRecordV1Size>(), record);
      print_cheat(i + 1, record.address, static_cast<std::uint32_t>(record.value),
                  chtconv::width_code_to_byte_count(record.width_code), chtconv::record_name(record));
    }
  }
  return 0;
}
