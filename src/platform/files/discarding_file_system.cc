#include "platform/files/discarding_file_system.h"

namespace {

// Every step succeeds and nothing reaches the disk.
class DiscardedFile : public PendingFile {
 public:
  bool write(const char* /*data*/, std::size_t /*size*/) override { return true; }
  // Nothing to copy into: the caller reads nothing more of the source.
  bool copy_rest_of(ReadableFile& /*source*/, bool* copied) override {
    *copied = true;
    return true;
  }
  bool seek_to(long long /*offset*/) override { return true; }
  bool seek_to_end() override { return true; }
  void start_writeback() override {}
  bool complete() override { return true; }
  bool flush_data() override { return true; }
  bool give_name() override { return true; }
};

}  // namespace

std::unique_ptr<PendingFile> DiscardingFileSystem::create_replacing(const std::string& /*final_name*/,
                                                                    const ReadableFile* /*model*/) {
  return std::make_unique<DiscardedFile>();
}
