// The file system of a POSIX system, made of the readable files, pending
// files and listing of the POSIX part of the platform layer.

#include "platform/files/file_system_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/threads/executor.h"

UnflushedFolders::~UnflushedFolders() {
  for (const Held& folder : folders_)
    ::close(folder.fd);
}

void UnflushedFolders::note(int* folder) {
  struct stat info {};
  bool known = *folder >= 0 && fstat(*folder, &info) == 0;
  std::lock_guard lock(mutex_);
  if (!known) {
    failed_ = true;
    return;
  }
  for (const Held& held : folders_) {
    if (held.device == info.st_dev && held.inode == info.st_ino)
      return;
  }
  int flushable = *folder;
#ifdef O_PATH
  // A folder opened only to name files in it is opened for reading through
  // that descriptor, itself and no other, as opening it by path would.
  int flags = fcntl(*folder, F_GETFL);
  if (flags < 0 || (flags & O_PATH) != 0) {
    flushable = openat(*folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (flushable < 0) {
      failed_ = true;
      return;
    }
    folders_.push_back(Held{flushable, info.st_dev, info.st_ino});
    return;
  }
#endif
  folders_.push_back(Held{flushable, info.st_dev, info.st_ino});
  *folder = -1;
}

// A file system that cannot flush a folder (EINVAL) keeps its names as it
// keeps them; there is nothing more to ask of it.  A folder removed since
// took its names with it, and flushes as any other.
bool UnflushedFolders::flush_all() {
  std::lock_guard lock(mutex_);
  bool ok = !failed_;
  failed_ = false;
  for (const Held& folder : folders_) {
    ok = (fsync(folder.fd) == 0 || errno == EINVAL) && ok;
    ::close(folder.fd);
  }
  folders_.clear();
  return ok;
}

namespace {

class PosixFileSystem final : public BatchFileSystem {
 public:
  explicit PosixFileSystem(bool unnamed_files) : unnamed_files_(unnamed_files) {}

  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override {
    return PosixReadableFile::open(path);
  }

  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override {
    // A model comes from this file system, as every file the program reads.
    return create_posix_replacing(final_name, dynamic_cast<const PosixReadableFile*>(model), unnamed_files_, unflushed_,
                                  lane_of(*this, &Executor::closes));
  }

  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override {
    return read_posix_directory(directory, take);
  }

  // The folders alone: the old files replaced are freed meanwhile, and
  // waited for only where their room is needed (before a conversion runs
  // alone) or at the end.
  bool make_names_durable() override { return unflushed_.flush_all(); }

  std::string identity_of(const std::string& name) override {
    return posix_identity_of(name, real_folders_, real_folders_guard_);
  }

 private:
  bool unnamed_files_;
  UnflushedFolders unflushed_;
  std::map<std::string, std::string> real_folders_;
  std::mutex real_folders_guard_;
};

}  // namespace

std::unique_ptr<BatchFileSystem> make_posix_file_system(bool unnamed_files) {
  return std::make_unique<PosixFileSystem>(unnamed_files);
}

BatchFileSystem& system_batch_file_system() {
  static const std::unique_ptr<BatchFileSystem> files = make_posix_file_system();
  return *files;
}
