// A test's part that must run in a process of its own (a closed standard
// descriptor, a signal, another user, a limit): run in a forked child.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs child in a forked process, which exits with what it returns, and
// gives the status waitpid reports of it; -1 when no child could be made.
inline int wait_status_of_child(const std::function<int()>& child) {
  pid_t pid = fork();
  if (pid == 0)
    _exit(child());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  return status;
}
