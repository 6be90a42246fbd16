#include "convert/backup.h"

#include <cerrno>

#include "convert/messages.h"
#include "platform/input_file.h"

bool Backup::begin(FileSystem& files, const std::string& target) {
  files_ = &files;
  target_ = target;
  InputFile input;
  if (!input.open(files, target)) {
    if (errno == ENOENT || errno == ENOTDIR)
      return true;
    // The target is there but cannot be read: replacing it would lose it.
    print_backup_failed(target);
    return false;
  }
  // The copy takes the original's permission bits: a private cheat file
  // keeps a private backup.
  bool copied = copy_.create(files, target + ".bak", &input) && copy_.append_rest_of(input);
  input.close();
  if (!copied) {
    print_backup_failed(target);
    return false;
  }
  pending_ = true;
  return true;
}

bool Backup::finish() {
  if (!pending_)
    return true;
  pending_ = false;
  if (!copy_.commit() || !files_->make_names_durable()) {
    print_backup_failed(target_);
    return false;
  }
  print_backup_made(target_);
  return true;
}
