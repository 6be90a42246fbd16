// A file system that passes everything to another and remembers the final
// names of the files given through it since their names were last made
// durable: when that fails, a conversion says it of each of them, as it
// says any other failure to write them.  Made for a conversion run alone,
// it holds interrupts back from the first name it gives to its end, as a
// batch holds them while it names a run: an interrupt then comes before
// the conversion names anything, or once it is done and said.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files/forwarding_file_system.h"
#include "platform/threads/held_interrupts.h"

class GivenNames final : public ForwardingFileSystem {
 public:
  // hold_interrupts: on the main thread, over a file system that names
  // files at once.
  GivenNames(FileSystem& files, bool hold_interrupts)
      : ForwardingFileSystem(files), hold_interrupts_(hold_interrupts) {}

  std::unique_ptr<PendingFile> create_replacing(const std::string& final_name, const ReadableFile* model) override;
  // Makes the names durable; those that may not be are left in
  // not_durable(), in the order they were given, until the next call.
  bool make_names_durable() override;

  const std::vector<std::string>& not_durable() const { return not_durable_; }

  // For the files written through this one, before a name is given and
  // once it is.  Called from one thread.
  void naming();
  void given(const std::string& final_name);

 private:
  bool hold_interrupts_;
  std::optional<HeldInterrupts> held_;
  std::vector<std::string> given_;
  std::vector<std::string> not_durable_;
};
