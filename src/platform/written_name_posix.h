// The folder and the name in it that a name the program writes stands for,
// its symbolic links followed as the system's protected-links rule allows:
// in a folder that is sticky and writable by others, as /tmp is, a link is
// followed only when its owner is this process's effective user or the
// folder's owner.  A link another user planted in a shared folder is
// refused, whatever the system itself is set to do, so that it never sends
// what is written to a file or a device of that user's choosing.
#pragma once

#include <string>

struct WrittenName {
  // The folder, held open: what is written there is named relative to it,
  // so that no link swapped in later redirects it.  -1 when not found.
  int folder = -1;
  // The folder's path as it was reached, with no link in it, ending in '/'
  // ("" for the current folder): for what needs a path, not for writing.
  std::string folder_path;
  // The name in the folder; never a symbolic link when it was looked at.
  std::string leaf;
};

// The WrittenName of name, its folder opened; false with errno set when a
// link is refused (EACCES), links loop (ELOOP) or a folder on the way is
// not there.  The caller closes written->folder.
bool find_written_name(const std::string& name, WrittenName* written);
