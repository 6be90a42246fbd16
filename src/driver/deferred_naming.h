// A file system that passes everything to another but holds back the last
// steps of every file written through it: the flush of its data and the
// giving of its name.  A batch runs each conversion of a group through one
// of these, then flushes the data of the whole group at once and gives the
// names itself, in the batch's order.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

class DeferredNaming final : public FileSystem {
 public:
  explicit DeferredNaming(FileSystem& files) : files_(files) {}

  // The files held, complete but neither flushed nor named, in runs: the
  // names of one run must be durable before those of the next are given
  // (a backup's before its target's).
  using Run = std::vector<std::unique_ptr<PendingFile>>;
  std::vector<Run>& runs() { return runs_; }
  // The final names of the files held.
  const std::vector<std::string>& names() const { return names_; }
  // Whether any step of writing failed: the conversion said so, and a
  // failure may depend on what ran beside it (a full disk, a file limit).
  bool writing_failed() const { return writing_failed_.load(); }

  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override {
    return files_.open_for_reading(path);
  }
  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override;
  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override {
    return files_.list_directory(directory, take);
  }
  // Ends the current run.
  bool make_names_durable() override;
  bool flush_data_together(const std::vector<std::string>& names) override { return files_.flush_data_together(names); }
  std::string identity_of(const std::string& name) override { return files_.identity_of(name); }
  bool writes_unnamed_files_in(const std::string& directory) override {
    return files_.writes_unnamed_files_in(directory);
  }
  std::unique_ptr<char[]> allocate_buffer(std::size_t size) override { return files_.allocate_buffer(size); }

  // For the files written through this one.
  bool note(bool ok);
  void hold(std::unique_ptr<PendingFile> file, const std::string& final_name);

 private:
  FileSystem& files_;
  std::vector<Run> runs_;
  bool run_open_ = false;
  std::vector<std::string> names_;
  // Set from a backup's copying thread too.
  std::atomic<bool> writing_failed_ = false;
};
