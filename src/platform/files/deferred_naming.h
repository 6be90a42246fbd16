// A file system that passes everything to another but holds back the last
// steps of every file written through it: the flush of its data and the
// giving of its name.  A batch runs each conversion of a group through one
// of these, side by side with the others, then flushes the group's files
// together, from many threads (its own files only, no other program's
// data), and gives the names itself, run by run in the batch's order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/forwarding_file_system.h"

class DeferredNaming final : public ForwardingFileSystem {
 public:
  // mark: asked when a file asks for its name, and kept with the file: a
  // batch tells how far the conversion's account had got (what it said
  // after that, it said believing the name given).
  DeferredNaming(FileSystem& files, std::function<std::size_t()> mark)
      : ForwardingFileSystem(files), mark_(std::move(mark)) {}

  // A file complete, waiting for its flush and its name.
  struct Held {
    std::unique_ptr<PendingFile> file;
    std::string name;
    // The mark when it asked for its name.
    std::size_t mark = 0;
    // Whether the batch gave it its name.
    bool named = false;
  };
  // The files held, in runs: the names of one run must be durable before
  // those of the next are given (a backup's before its target's).
  using Run = std::vector<Held>;
  std::vector<Run>& runs() { return runs_; }

  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override;
  // Ends the current run.
  bool make_names_durable() override;

  // For the files written through this one.
  void hold(std::unique_ptr<PendingFile> file, const std::string& final_name);

 private:
  std::function<std::size_t()> mark_;
  std::vector<Run> runs_;
  bool run_open_ = false;
};
