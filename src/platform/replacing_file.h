// Writing a file so that, whatever happens, its name holds the old bytes or
// the new ones: never an empty or a partial file.
//
// The bytes go to a temporary file beside the final name (one without a
// name, where the file system allows it); only when every write, the flush
// to the disk and the close have succeeded does it take the final name.
// Until then a file of the final name keeps its old content, and on any
// failure, or when the program is interrupted, the temporary file is
// removed.  The name itself is on the disk once make_names_durable() has
// flushed the folders in which files were named.
//
// A file that replaces another keeps what the user set on it: its
// permission bits, owner where this process may set that, extended
// attributes and access ACL, and a symbolic link of the final name, whose
// file is the one replaced.  A final name whose file this process may not
// write is a failure like any other.  A final name that is a device or a
// named pipe is written as it is, never replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class InputFile;

// Flushes every folder in which a file was named since the last call, so
// that those names survive a power cut; false when a folder could not be
// flushed.  The backup's name is made durable so before its target is
// replaced, and every conversion's names before it ends.
bool make_names_durable();

// Whether files in `directory` ("" for the current one) are written without
// a name until complete, so that not even a kill that no handler sees can
// leave a temporary file there.  False where the system, the file system or
// the build has no such files.
bool writes_unnamed_files_in(const std::string& directory);

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary file beside the file that final_name names.  It
  // takes the attributes of that file, or of `model` when given (a copy
  // takes those of its original, but stays writable by its owner); a new
  // file those of the user's defaults.  The file starts its way to the disk
  // as it is written, so that the flush at the end has little left to do.
  bool create(const std::string& final_name, const InputFile* model = nullptr);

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

  // Flushes the file to the disk, closes it and gives it the final name.
  // False, with the temporary file removed, when anything failed since
  // create().
  bool commit();

 private:
  // The system's part, one implementation per system.
  bool open_temporary(const std::string& final_name, const InputFile* model);
  bool write_to_disk(const char* data, std::size_t size) const;
  bool copy_by_system(InputFile& input, bool* copied) const;
  bool seek_to(long long offset) const;
  bool seek_to_end() const;
  void start_writeback() const;
  bool close_and_name();
  void discard();
  // Parts of the POSIX system's part.
  bool open_in_place();
  bool open_replacement(const std::string& directory);
  bool make_data_durable(int fd) const;
  bool give_final_name(int fd);

  bool flush_buffer();
  void copy_through_buffer(InputFile& input);

  // The file actually replaced: final name with its symbolic links followed.
  std::string final_name_;
  // The temporary file's name; empty while it has none.
  std::string temp_name_;
  bool final_exists_ = false;
  // The temporary file has no name of its own; it is linked when complete.
  bool anonymous_ = false;
  std::intptr_t handle_ = -1;
  bool failed_ = false;
  // A device or a pipe, written as it is.
  bool in_place_ = false;
  // The permission bits to set once the data is written, -1 for none.
  int mode_after_writes_ = -1;
  // Allocated without initialisation: a page is touched only when written.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};
