#include "platform/console.h"

#include <csignal>
#include <cstdio>

namespace {
std::string* g_sink = nullptr;
}

void prepare_console() { std::signal(SIGPIPE, SIG_IGN); }

void console_write(std::string_view bytes) {
  if (g_sink != nullptr) {
    g_sink->append(bytes);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void capture_console(std::string* sink) {
  std::fflush(stdout);
  g_sink = sink;
}
