// The folder and the name in it that a name the program writes or reads
// stands for, its symbolic links followed as the system's protected-links
// rule allows:
// in a folder that is sticky and writable by others, as /tmp is, a link is
// followed only when its owner is this process's effective user or the
// folder's owner.  A link another user planted in a shared folder is
// refused, whatever the system itself is set to do, so that it never sends
// what is written to a file or a device of that user's choosing, nor makes
// the program read one of that user's choosing.
#pragma once

#include <sys/stat.h>
#include <string>

struct WrittenName {
  // The folder, held open: what is written there is named relative to it,
  // so that no link swapped in later redirects it.  -1 when not found.
  int folder = -1;
  // The folder's path as it was reached, with no link in it, ending in '/'
  // ("" for the current folder): for what needs a path, not for writing.
  std::string folder_path;
  // The name in the folder; never a symbolic link when it was looked at,
  // but for a link to an open file (below).
  std::string leaf;
  // Found by find_read_name only: leaf is a link of /proc/self/fd (or
  // /dev/stdin, which leads there) to a pipe, a socket or another file
  // that has no path; the link was judged and is opened as it is.
  bool leads_to_open_file = false;
};

// The WrittenName of name, its folder opened; false with errno set when a
// link is refused (EACCES), links loop (ELOOP) or a folder on the way is
// not there.  The caller closes written->folder.
bool find_written_name(const std::string& name, WrittenName* written);

// The same for a name the program reads.  A link of the system's own to an
// open file with no path (what /dev/stdin is when the standard input is a
// pipe) ends the walk, where it is found as a link, not as a path.
bool find_read_name(const std::string& name, WrittenName* read);

// Whether a file (or a link) of the open folder, looked at as `entry`, is
// trusted there: the folder is not both sticky and writable by others, or
// the entry's owner is this process's effective user or the folder's
// owner.  Another user's link there is not followed, and another user's
// regular file or named pipe there is not written, as the system's
// protected_symlinks, protected_regular=2 and protected_fifos=2 rule them.
bool trusted_in_folder(int folder, const struct stat& entry);
