// A file system, and a file written through it, that pass every step to
// another: the base of a file system that changes only some steps (a
// batch's, which holds names back; a conversion's alone, which remembers
// the names it gave).  Each overrides the steps it changes.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/files/file_system.h"

class ForwardingFile : public PendingFile {
 public:
  explicit ForwardingFile(std::unique_ptr<PendingFile> file) : file_(std::move(file)) {}

  bool write(const char* data, std::size_t size) override { return file_->write(data, size); }
  bool copy_rest_of(ReadableFile& source, bool* copied) override { return file_->copy_rest_of(source, copied); }
  bool seek_to(long long offset) override { return file_->seek_to(offset); }
  bool seek_to_end() override { return file_->seek_to_end(); }
  void start_writeback() override { file_->start_writeback(); }
  bool complete() override { return file_->complete(); }
  bool flush_data() override { return file_->flush_data(); }
  bool give_name() override { return file_->give_name(); }

 protected:
  std::unique_ptr<PendingFile>& file() { return file_; }

 private:
  std::unique_ptr<PendingFile> file_;
};

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& files) : files_(files) { use_executor(files.executor()); }

  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override {
    return files_.open_for_reading(path);
  }
  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override {
    return files_.create_replacing(final_name, model);
  }
  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override {
    return files_.list_directory(directory, take);
  }
  bool make_names_durable() override { return files_.make_names_durable(); }
  std::unique_ptr<char[]> allocate_buffer(std::size_t size) override { return files_.allocate_buffer(size); }

 protected:
  FileSystem& beneath() { return files_; }

 private:
  FileSystem& files_;
};
