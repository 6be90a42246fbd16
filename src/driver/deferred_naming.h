// A file system that passes everything to another but holds back the last
// steps of every file written through it: the flush of its data and the
// giving of its name.  A batch runs each conversion of a group through one
// of these, side by side with the others, then flushes the group's files
// together, from many threads (its own files only, no other program's
// data), and gives the names itself, run by run in the batch's order.
//
// It also tells whether anything failed while the conversion ran: such a
// conversion may have failed only for what ran beside it (memory,
// descriptors, threads, room on the disk), so the batch drops what it
// wrote and runs it again alone, as one-by-one conversion would.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

class DeferredNaming final : public FileSystem {
 public:
  // console: what the conversion has said so far, held back; each file
  // remembers how much of it was said when its name was asked for.
  DeferredNaming(FileSystem& files, const std::string& console) : files_(files), console_(console) {
    use_executor(files.executor());
  }

  // A file complete, waiting for its flush and its name.
  struct Held {
    std::unique_ptr<PendingFile> file;
    std::string name;
    // The length of the conversion's console text when it asked for the
    // name: what it says after that, it said believing the name given.
    std::size_t said_before = 0;
    // Whether the batch gave it its name.
    bool named = false;
  };
  // The files held, in runs: the names of one run must be durable before
  // those of the next are given (a backup's before its target's).
  using Run = std::vector<Held>;
  std::vector<Run>& runs() { return runs_; }
  // Whether any step failed: opening an existing file, reading, writing,
  // flushing, or a buffer.
  bool met_failure() const { return met_failure_.load(); }

  std::unique_ptr<ReadableFile> open_for_reading(const std::string& path) override;
  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override;
  bool list_directory(const std::string& directory, const std::function<void(std::string_view)>& take) override {
    return note(files_.list_directory(directory, take));
  }
  // Ends the current run.
  bool make_names_durable() override;
  std::unique_ptr<char[]> allocate_buffer(std::size_t size) override;
  void note_memory_refused() override { note(false); }

  // For the files written and read through this one.
  bool note(bool ok);
  void hold(std::unique_ptr<PendingFile> file, const std::string& final_name);

 private:
  FileSystem& files_;
  const std::string& console_;
  std::vector<Run> runs_;
  bool run_open_ = false;
  // Set from a backup's copying thread too.
  std::atomic<bool> met_failure_ = false;
};
