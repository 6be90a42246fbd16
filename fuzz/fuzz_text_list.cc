// A text list of any bytes, imported: the cheat file must be well formed,
// with the flags that every imported record carries.

#include "convert/import_text_list.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string console;
  console.clear();
  hold_console(&console);
  const std::string& directory = fuzz_directory();
  put_file(directory + "/f.txt", data, size);
  fuzz_check(import_text_list(
                 system_file_system(),
                 {{directory + "/f.txt", directory + "/f.TXT"}, directory + "/f.cht", directory + "/f.cht.bak"}) == 0,
             "import");
  std::string cheat = take_file(directory + "/f.cht");
  std::uint32_t count = check_imported_cheat_file(cheat);
  fuzz_check(count <= size, "a record needs a line");
  for (std::size_t at = kHeaderSize; at < cheat.size(); at += kRecordV1Size)
    fuzz_check(cheat[at + 44] == 0 && cheat[at + 45] == 1, "option 0, shown in hexadecimal");
  unlink((directory + "/f.txt").c_str());
  hold_console(nullptr);
  return 0;
}
