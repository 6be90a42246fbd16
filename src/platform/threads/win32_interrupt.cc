#include "platform/threads/win32_interrupt.h"

#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace {

std::atomic<bool> g_requested{false};
// Manual reset: once set, every later wait ends at once.
HANDLE g_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
// Held shared by every step that must not be cut, and whole by a stop.
std::shared_mutex g_steps;
// The handler never touches them: it never removes a file.
struct Temporary {
  std::wstring name;
  HANDLE file = INVALID_HANDLE_VALUE;
};
std::mutex g_temporaries_lock;
std::vector<Temporary> g_temporaries;
// Holds begun and not ended, on any thread: while one lasts, no safe point
// stops.
std::atomic<int> g_holds{0};

std::vector<Temporary>::iterator find_temporary(const std::wstring& name) {
  return std::find_if(g_temporaries.begin(), g_temporaries.end(),
                      [&](const Temporary& temporary) { return temporary.name == name; });
}

BOOL WINAPI record_event(DWORD event) {
  g_requested.store(true);
  if (g_event != nullptr)
    SetEvent(g_event);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
    return TRUE;
  // Closing the console, logging off, shutting down: the system ends the
  // process as soon as this returns, so it waits for the main thread, which
  // ends the process itself at its next safe point (the system gives up
  // waiting after a few seconds).
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void watch_for_interrupts() {
  static const bool installed = SetConsoleCtrlHandler(record_event, TRUE) != 0;
  (void)installed;
}

bool interrupt_requested() { return g_requested.load(); }

void stop_if_interrupted() {
  if (!g_requested.load() || g_holds.load() > 0)
    return;
  // Held until the process ends: no step begins after this.
  g_steps.lock();
  // A hold that began while the steps were waited for ends with its own
  // stop: its steps may have begun.
  if (g_holds.load() > 0) {
    g_steps.unlock();
    return;
  }
  g_temporaries_lock.lock();
  // Closed first, so that the file is gone now, not when the system closes
  // the handles of the ended process.
  for (const Temporary& temporary : g_temporaries) {
    if (temporary.file != INVALID_HANDLE_VALUE)
      CloseHandle(temporary.file);
    DeleteFileW(temporary.name.c_str());
  }
  std::fflush(stdout);
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

void defer_interrupts(bool deferred) {
  if (deferred)
    g_holds.fetch_add(1);
  else
    g_holds.fetch_sub(1);
}

void wait_unless_interrupted(unsigned long milliseconds) {
  if (g_event != nullptr)
    WaitForSingleObject(g_event, milliseconds);
  else
    Sleep(milliseconds);
}

void* interrupt_event() { return g_event; }

UninterruptedStep::UninterruptedStep() { g_steps.lock_shared(); }

UninterruptedStep::~UninterruptedStep() { g_steps.unlock_shared(); }

void remember_temporary(const std::wstring& name) {
  std::lock_guard<std::mutex> hold(g_temporaries_lock);
  g_temporaries.push_back(Temporary{name});
}

void hold_temporary_open(const std::wstring& name, void* file) {
  std::lock_guard<std::mutex> hold(g_temporaries_lock);
  auto found = find_temporary(name);
  if (found != g_temporaries.end())
    found->file = file;
}

bool close_temporary(const std::wstring& name) {
  std::lock_guard<std::mutex> hold(g_temporaries_lock);
  auto found = find_temporary(name);
  if (found == g_temporaries.end() || found->file == INVALID_HANDLE_VALUE)
    return true;
  HANDLE file = found->file;
  found->file = INVALID_HANDLE_VALUE;
  return CloseHandle(file) != 0;
}

void forget_temporary(const std::wstring& name) {
  std::lock_guard<std::mutex> hold(g_temporaries_lock);
  auto found = find_temporary(name);
  if (found != g_temporaries.end())
    g_temporaries.erase(found);
}
