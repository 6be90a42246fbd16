// Lists the cheats of a Quorlin cheat file, one line each:
//
//   INDEX ADDRESS VALUE BYTES NAME
//
// the address and the value in hexadecimal, the width of the value in bytes
// and the name as its bytes (CP932 in the files Quorlin writes).  A short
// example of the chtconv formats library: the file is read into memory and
// decoded in one call.
//
//   list_cheats game.cht

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include <chtconv/cheat_file.h>
#include <chtconv/text_list.h>
#include <chtconv/whole_file.h>

namespace {

void print_cheat(int index, std::int32_t address, std::uint32_t value, int bytes, std::string_view name) {
  std::printf("%d %08x %08x %d %.*s\n", index, static_cast<unsigned>(address), static_cast<unsigned>(value), bytes,
              static_cast<int>(name.size()), name.data());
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
  chtconv::CheatFile cheats = chtconv::decode_cheat_file(bytes);
  if (cheats.status == chtconv::CheatFileStatus::kUnknownVersion) {
    std::fprintf(stderr, "list_cheats: %s is of no known version\n", argv[1]);
    return 1;
  }
  std::printf("VER%d, %d cheats\n", static_cast<int>(cheats.header.version),
              static_cast<int>(cheats.records_v0.size() + cheats.records_v1.size()));
  int index = 1;
  for (const chtconv::CheatRecordV0& record : cheats.records_v0)
    print_cheat(index++, record.address, record.value, 1, chtconv::record_name(record));
  for (const chtconv::CheatRecordV1& record : cheats.records_v1)
    print_cheat(index++, record.address, static_cast<std::uint32_t>(record.value),
                chtconv::width_code_to_byte_count(record.width_code), chtconv::record_name(record));
  return 0;
}
