// A file system that reads as another does and writes nothing: every file
// it is asked to write takes its bytes and drops them, and every name it
// is asked to give is left as it is, with no temporary file, no backup and
// no folder flushed.  A conversion run on it says what it says on the
// other, warnings included, and changes nothing on the disk.
#pragma once

#include <string>

#include "platform/files/batch_file_system.h"

class DiscardingFileSystem : public BatchFileSystem {
 public:
  explicit DiscardingFileSystem(BatchFileSystem& reads) : reads_(reads) {}

  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override {
    return reads_.open_for_reading(path);
  }
  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override;
  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override {
    return reads_.list_directory(directory, take);
  }
  bool make_names_durable() override { return true; }
  std::unique_ptr<char[]> allocate_buffer(std::size_t size) override { return reads_.allocate_buffer(size); }
  std::string identity_of(const std::string& name) override { return reads_.identity_of(name); }

 private:
  BatchFileSystem& reads_;
};
