#include <langinfo.h>
#include <unistd.h>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console/console_output.h"
#include "platform/console/locale_name.h"

namespace {

bool locale_speaks_utf8() {
  // Only the character type is taken from the user's locale: it says how
  // the terminal shows bytes, and nothing else of the program depends on it.
  // A locale that is named but not installed still tells, by its name,
  // what the terminal shows.
  if (std::setlocale(LC_CTYPE, "") == nullptr)
    return locale_name_says_utf8(
        locale_name_for_characters(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

OutputForm form_of(int descriptor) {
  return isatty(descriptor) == 1 && locale_speaks_utf8() ? OutputForm::kUtf8Terminal : OutputForm::kBytes;
}

}  // namespace

OutputForm prepare_standard_output() {
  std::signal(SIGPIPE, SIG_IGN);
  return form_of(STDOUT_FILENO);
}

void write_standard_output(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void flush_standard_output() { std::fflush(stdout); }

OutputForm prepare_standard_error() { return form_of(STDERR_FILENO); }

void write_standard_error(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}
