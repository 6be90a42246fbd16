// A file system that passes everything to another and remembers the final
// names of the files given through it since their names were last made
// durable: when that fails, a conversion says it of each of them, as it
// says any other failure to write them.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

class GivenNames final : public FileSystem {
 public:
  explicit GivenNames(FileSystem& files) : files_(files) { use_executor(files.executor()); }

  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override {
    return files_.open_for_reading(path);
  }
  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override;
  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override {
    return files_.list_directory(directory, take);
  }
  // Makes the names durable; those that may not be are left in
  // not_durable(), in the order they were given, until the next call.
  bool make_names_durable() override;
  std::unique_ptr<char[]> allocate_buffer(std::size_t size) override { return files_.allocate_buffer(size); }
  void note_memory_refused() override { files_.note_memory_refused(); }

  const std::vector<std::string>& not_durable() const { return not_durable_; }

  // For the files written through this one.  Called from one thread.
  void given(const std::string& final_name) { given_.push_back(final_name); }

 private:
  FileSystem& files_;
  std::vector<std::string> given_;
  std::vector<std::string> not_durable_;
};
