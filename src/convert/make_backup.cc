#include "convert/make_backup.h"

#include <cerrno>

#include "convert/messages.h"
#include "platform/input_file.h"
#include "platform/replacing_file.h"

namespace {

bool copy_file(InputFile& input, const std::string& backup_name) {
  ReplacingFile backup;
  // The copy takes the original's permission bits: a private cheat file
  // keeps a private backup.
  if (!backup.create(backup_name, &input))
    return false;
  if (!backup.append_rest_of(input))
    return false;
  return backup.commit(Durability::kSynced);
}

}  // namespace

bool make_backup(const std::string& target) {
  InputFile input;
  if (!input.open(target)) {
    if (errno == ENOENT || errno == ENOTDIR)
      return true;
    // The target is there but cannot be read: replacing it would lose it.
    print_backup_failed(target);
    return false;
  }
  bool copied = copy_file(input, target + ".bak");
  input.close();
  if (!copied) {
    print_backup_failed(target);
    return false;
  }
  print_backup_made(target);
  return true;
}
