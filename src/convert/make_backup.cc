#include "convert/make_backup.h"

#include <cerrno>
#include <memory>

#include "platform/console_texts.h"
#include "platform/input_file.h"
#include "platform/replacing_file.h"

namespace {

constexpr std::size_t kCopyBlock = std::size_t{256} * 1024;

bool copy_file(InputFile& input, const std::string& backup_name) {
  ReplacingFile backup;
  if (!backup.create(backup_name))
    return false;
  auto block = std::make_unique_for_overwrite<char[]>(kCopyBlock);
  for (;;) {
    std::size_t got = input.read(block.get(), kCopyBlock);
    backup.write(std::string_view(block.get(), got));
    if (got < kCopyBlock)
      break;
  }
  if (input.failed())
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
