// Sets the value of one cheat of a work file and writes the cheat file that
// Quorlin reads, as the converter's import would write it:
//
//   set_value game__1.wrk 2 500 game.cht
//
// A short example of the chtconv formats library: a work file read from
// memory in one call, and the cheat file's bytes made in another.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <chtconv/whole_file.h>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: set_value FILE.wrk CHEAT VALUE FILE.cht\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  chtconv::TextFormRead read = chtconv::read_work_file(chtconv::bytes_of(text));
  unsigned long cheat = std::strtoul(argv[2], nullptr, 10);
  if (!in || cheat < 1 || cheat > read.records.size()) {
    std::fprintf(stderr, "set_value: %s has no cheat %s\n", argv[1], argv[2]);
    return 1;
  }
  read.records[cheat - 1].value = static_cast<std::int32_t>(std::strtol(argv[3], nullptr, 0));
  std::vector<unsigned char> cht = chtconv::encode_cheat_file(chtconv::cheat_file_of(read.records));
  std::ofstream out(argv[4], std::ios::binary);
  out.write(reinterpret_cast<const char*>(cht.data()), static_cast<std::streamsize>(cht.size()));
  return out.flush() ? 0 : 1;
}
