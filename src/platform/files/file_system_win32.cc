// The file system of Windows, made of the readable files, pending files and
// listing of the Windows part of the platform layer.

#include "platform/files/file_system_win32.h"

#include "platform/console/win32_text.h"
#include "platform/files/batch_file_system.h"
#include "platform/files/directory_listing.h"
#include "platform/files/win32_long_path.h"

namespace {

class Win32FileSystem final : public BatchFileSystem {
 public:
  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override {
    return Win32ReadableFile::open(path);
  }

  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override {
    // A model comes from this file system, as every file the program reads.
    return create_win32_replacing(final_name, dynamic_cast<const Win32ReadableFile*>(model));
  }

  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override {
    return read_win32_directory(directory, take);
  }

  // A name given with MOVEFILE_WRITE_THROUGH or ReplaceFileW is on the disk
  // when the call returns: there is no folder to flush.
  bool make_names_durable() override { return true; }

  // FlushFileBuffers flushes one file: each file's data is flushed alone.

  // The whole path, letters folded as the file system compares them.
  std::string identity_of(const std::string& name) override {
    return folded_for_matching(utf8_from_wide(system_path(name)));
  }
};

}  // namespace

BatchFileSystem& system_batch_file_system() {
  static Win32FileSystem files;
  return files;
}
