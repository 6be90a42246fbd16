// Writing a file so that, whatever happens, its name holds the old bytes or
// the new ones: never an empty or a partial file.
//
// The bytes go through a buffer to a PendingFile of the file system: a
// temporary file beside the final name (one without a name, where the file
// system allows it).  Only when every write, the flush to the disk and the
// close have succeeded does it take the final name.  Until then a file of
// the final name keeps its old content, and on any failure, or when the
// program is interrupted, the temporary file is removed.  The name itself
// is on the disk once the file system has made the names durable.
//
// A file that replaces another keeps what the user set on it: its
// permission bits, owner where this process may set that, extended
// attributes and access ACL, and a symbolic link of the final name, whose
// file is the one replaced (on POSIX systems, not a link that another user
// planted in a shared folder, nor a file or a pipe they made there: see
// written_name_posix.h).  A final name whose file this process may not
// write is a failure like any other.  A final name that is a device or a
// named pipe is written as it is, never replaced.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/file_system.h"
#include "platform/files/write_behind.h"

class InputFile;

class ReplacingFile {
 public:
  ReplacingFile() = default;
  // Without a commit, the temporary file goes and the final name keeps what
  // it held.
  ~ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Starts the file that will replace the file that final_name names.  It
  // takes the attributes of that file, or of `model` when given (a copy
  // takes those of its original, but stays writable by its owner); a new
  // file those of the user's defaults.  The file starts its way to the disk
  // as it is written, so that the flush at the end has little left to do.
  bool create(FileSystem& files, const std::string& final_name, const InputFile* model = nullptr);

  // Appends bytes.  A failure is remembered and ends all further writing.
  void write(std::string_view bytes);

  // Room for up to n more bytes, written in place and then counted with
  // advance(); n at most writable_limit().  nullptr once writing has failed.
  char* writable(std::size_t n);
  void advance(std::size_t n) { used_ += n; }
  static std::size_t writable_limit();

  // Appends everything that is left to read of input, copied by the system
  // where it can; false when reading or writing failed.
  bool append_rest_of(InputFile& input);

  // Overwrites bytes already written, at a byte offset from the start.
  void overwrite_at(long long offset, std::string_view bytes);

  // Flushes the file to the disk, closes it and gives it the final name
  // (through a file system that defers both, as a batch's does, hands it
  // over for the batch to flush and name).  False, with the temporary file
  // removed, when anything failed since create().
  bool commit();

  // Flushes the file to the disk ahead of commit(), which then has only the
  // name to give: the flush may run on another thread than the naming.  A
  // failure is remembered, and commit() fails.
  void flush_ahead();

 private:
  // Writes out the half being filled: on another thread, with the start of
  // the bytes' way to the disk, while the other half is filled; here, and
  // after the write before, when the file is about to be flushed whole.
  bool flush_buffer(bool start_writeback = true);
  void write_through(const char* data, std::size_t size);
  void copy_through_buffer(InputFile& input);

  // Waits for the write handed over; false, remembered, when it failed.
  bool wait_behind();

  std::unique_ptr<PendingFile> file_;
  bool failed_ = false;
  bool flushed_ = false;
  // Two halves, allocated without initialisation (a page is touched only
  // when written): one is filled while the other is written behind.
  std::unique_ptr<char[]> buffer_;
  // The half being filled, and the bytes in it.
  char* filling_ = nullptr;
  std::size_t used_ = 0;
  // The threads that write behind, or none.
  WorkerPool* writes_ = nullptr;
  // Last, so that it is ended first: its write uses the file and the buffer.
  WriteBehind behind_;
};
