// The POSIX system's file system, and the pieces it is made of.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files/batch_file_system.h"
#include "platform/files/written_name_posix.h"
#include "platform/threads/worker_pool.h"

// A file system of this system; unnamed_files false writes every temporary
// file under a hidden name, as on a file system that has no unnamed files.
std::unique_ptr<BatchFileSystem> make_posix_file_system(bool unnamed_files = true);

// A named pipe is opened only when it is first read (or its descriptor is
// asked for), and then as every reader of a pipe opens it: waiting for a
// writer.  Opened before, as the existence test of a name does, it would
// let a waiting writer in, and closed again, make that writer fail.
class PosixReadableFile final : public ReadableFile {
 public:
  // nullptr, errno set, when the file cannot be opened or is a directory,
  // or when a link on the way is another user's in a shared folder
  // (EACCES), as for a name written.
  static std::unique_ptr<PosixReadableFile> open(const std::string& path);
  PosixReadableFile(int fd, long long size, bool refused_as_output)
      : fd_(fd), size_(size), refused_as_output_(refused_as_output) {}
  PosixReadableFile(WrittenName pipe, bool refused_as_output)
      : fd_(-1), size_(-1), pipe_(std::move(pipe)), refused_as_output_(refused_as_output) {}
  ~PosixReadableFile() override;
  PosixReadableFile(const PosixReadableFile&) = delete;
  PosixReadableFile& operator=(const PosixReadableFile&) = delete;

  long long read_some(char* out, std::size_t n) override;
  long long regular_file_size() const override { return size_; }
  // -1, errno set, when a pipe could not be opened.
  int descriptor() const;
  // Another user's file or pipe in a shared folder, which this system
  // would not write there: a copy of it is not made either, since the file
  // it stands in for will not be replaced.
  bool refused_as_output() const { return refused_as_output_; }

 private:
  mutable int fd_;
  long long size_;
  // The folder and name of a named pipe not yet opened; its folder -1 once
  // it is.
  mutable WrittenName pipe_;
  bool refused_as_output_;
};

// The folders in which files were named and not yet flushed, each held
// through the descriptor its file's name was judged and given through: a
// flush opens nothing again (no descriptor to be refused under a limit of
// open files, no path that a link swapped in since could redirect).  Files
// named at once on several threads note their folders at once.
class UnflushedFolders {
 public:
  UnflushedFolders() = default;
  ~UnflushedFolders();
  UnflushedFolders(const UnflushedFolders&) = delete;
  UnflushedFolders& operator=(const UnflushedFolders&) = delete;

  // Notes the folder open at *folder: takes the descriptor (*folder is then
  // -1), unless a folder already noted is the same one, or the descriptor
  // cannot flush it (one opened for names alone, which is then opened for
  // reading through itself).  A folder that cannot be noted fails the next
  // flush_all().
  void note(int* folder);
  // Flushes every folder noted and lets it go; false when any flush failed.
  bool flush_all();

 private:
  struct Held {
    int fd = -1;
    unsigned long long device = 0;
    unsigned long long inode = 0;
  };
  std::mutex mutex_;
  std::vector<Held> folders_;
  bool failed_ = false;
};

// A PendingFile for final_name; model is the original of a copy, or null.
// The old file it replaces is closed on a thread of `closes`, or here when
// there is none.
std::unique_ptr<PendingFile> create_posix_replacing(const std::string& final_name, const PosixReadableFile* model,
                                                    bool unnamed_files, UnflushedFolders& folders, WorkerPool* closes);

// Whether files in directory are written without any name until they are
// complete, so that not even a kill no handler sees leaves a temporary
// file there.
bool posix_writes_unnamed_files_in(const std::string& directory);

// What BatchFileSystem::identity_of asks of the system.
// real_folders: the folders met so far, as the system knows them, under
// guard (names are looked up from several threads at once).
std::string posix_identity_of(const std::string& name, std::map<std::string, std::string>& real_folders,
                              std::mutex& guard);

bool read_posix_directory(const std::string& directory, const std::function<void(std::string_view)>& take);
