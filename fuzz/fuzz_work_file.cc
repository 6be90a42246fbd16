// A work file of any bytes, imported: the cheat file must be well formed.

#include "convert/import_work_file.h"
#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string console;
  console.clear();
  hold_console(&console);
  const std::string& directory = fuzz_directory();
  put_file(directory + "/f.wrk", data, size);
  fuzz_check(import_work_file(
                 system_file_system(),
                 {{directory + "/f.wrk", directory + "/f.WRK"}, directory + "/f.cht", directory + "/f.cht.bak"}) == 0,
             "import");
  std::uint32_t count = check_imported_cheat_file(take_file(directory + "/f.cht"));
  // A record takes four field lines after the first line, each at least a byte.
  fuzz_check(std::size_t{count} * 4 <= size, "records need their lines");
  unlink((directory + "/f.wrk").c_str());
  hold_console(nullptr);
  return 0;
}
