// The files the program reads, writes and lists, behind one interface: the
// system's own, one implementation per system, or in tests one in memory
// that can fail any operation and tells what reached its disk.
//
// Everything that touches a file goes through a FileSystem given from
// main() down; nothing reaches the system around it.
//
// Threads: open_for_reading, create_replacing and allocate_buffer may be
// called from several threads at once, as a
// batch's conversions do; each file they give is used by one thread at a
// time, and different files may be given their names at once, as a batch
// gives a run's.  list_directory and make_names_durable are called from one
// thread, with no other thread naming files meanwhile.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A file open for reading.
class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to n bytes: the count read, 0 at the end, -1 on a failure.
  virtual long long read_some(char* out, std::size_t n) = 0;
  // Size in bytes when the file is a regular file, else -1.
  virtual long long regular_file_size() const = 0;
};

// A file written to replace the file of its final name: under a temporary
// name, or none, until commit() puts it in place whole.  Dropped without a
// commit, or after a failed one, it leaves no trace and the final name
// keeps what it held.
class PendingFile {
 public:
  virtual ~PendingFile() = default;
  // Appends bytes; false on a failure.
  virtual bool write(const char* data, std::size_t size) = 0;
  // Appends what is left to read of source, copied inside the system.
  // True with *copied false when this pair of files cannot be copied so:
  // the caller then reads and writes.
  virtual bool copy_rest_of(ReadableFile& source, bool* copied) = 0;
  // Moves the writing position to a byte offset from the start, or to the end.
  virtual bool seek_to(long long offset) = 0;
  virtual bool seek_to_end() = 0;
  // Asks that what was written start on its way to the disk, never waiting.
  virtual void start_writeback() = 0;
  // Flushes the data to the disk, closes the file and gives it the final
  // name (a file system that defers naming, as a batch's does, takes the
  // file to name it later itself).  The name is durable only once the file
  // system has made the names durable.  False when anything failed: the
  // final name keeps what it held.
  bool commit() { return complete() && flush_data() && give_name(); }

  // The three steps of commit().  complete(): everything is written (the
  // set-id bits, which writing clears, set again); flush_data(): this
  // file's data on the disk; give_name(): the file closed and given its
  // final name.  Each false on a failure.
  virtual bool complete() = 0;
  virtual bool flush_data() = 0;
  virtual bool give_name() = 0;
};

class Executor;

// Whether an open that failed with this errno found nothing by the name:
// no failure of the file system (a new target has no backup; a source
// gone since it was listed has nothing to convert).
inline bool names_nothing(int error) { return error == ENOENT || error == ENOTDIR; }

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The threads that work on its files is handed to (a write behind its
  // writer, a backup's copy, a large source's parse, an old file's
  // close), which the run gives it; nullptr: all of it on the calling
  // thread.
  Executor* executor() const { return executor_; }
  void use_executor(Executor* executor) { executor_ = executor; }

  // nullptr, with errno set, when the file cannot be opened; a directory
  // cannot (EISDIR): it is not a file to convert.  A name is read through
  // the symbolic links that a name written goes through, and no other
  // (replacing_file.h).
  virtual std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) = 0;

  // Starts a file that will replace what final_name names.  It takes the
  // attributes of that file, or of `model` when given (a copy takes those
  // of its original, and stays writable by its owner); a new file those of
  // the user's defaults.  nullptr, with errno set, on a failure; a copy of
  // a model that this file system would refuse to replace is refused too.
  virtual std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) = 0;

  // Calls take with the bare name of every entry of the directory ("" for
  // the current one), "." and ".." too; false when it cannot be listed.
  virtual bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) = 0;

  // Makes durable the names given since the last call (the folders they
  // are in flushed); false when that failed.
  virtual bool make_names_durable() = 0;

  // A buffer for a file's bytes, left uninitialised so that a page is
  // touched only when it is used; throws std::bad_alloc when there is no
  // memory for it.
  virtual std::unique_ptr<char[]> allocate_buffer(std::size_t size);

 private:
  Executor* executor_ = nullptr;
};
