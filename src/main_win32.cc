// The entry point on Windows: the arguments come as UTF-16, whatever the
// system's code page, and go on in UTF-8, the program's form of names.
#include <string>
#include <vector>

#include "driver/run_converter.h"
#include "platform/file_system.h"
#include "platform/win32_text.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i)
    arguments.push_back(utf8_from_wide(argv[i]));
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments)
    pointers.push_back(argument.c_str());
  return run_converter(system_file_system(), argc, pointers.data());
}
