#include "platform/files/deferred_naming.h"

namespace {

// A file written through DeferredNaming: every step goes to the real file,
// but its flush is left to the batch and its naming hands it over whole.
class HeldFile final : public PendingFile {
 public:
  HeldFile(DeferredNaming& owner, std::unique_ptr<PendingFile> file, std::string final_name)
      : owner_(owner), file_(std::move(file)), final_name_(std::move(final_name)) {}

  bool write(const char* data, std::size_t size) override { return file_->write(data, size); }
  bool copy_rest_of(ReadableFile& source, bool* copied) override { return file_->copy_rest_of(source, copied); }
  bool seek_to(long long offset) override { return file_->seek_to(offset); }
  bool seek_to_end() override { return file_->seek_to_end(); }
  void start_writeback() override { file_->start_writeback(); }
  bool complete() override { return file_->complete(); }
  // Left to the batch, which flushes the whole group's files at once.
  bool flush_data() override { return true; }
  bool give_name() override {
    owner_.hold(std::move(file_), final_name_);
    return true;
  }

 private:
  DeferredNaming& owner_;
  std::unique_ptr<PendingFile> file_;
  std::string final_name_;
};

}  // namespace

std::unique_ptr<PendingFile> DeferredNaming::create_replacing(const std::string& final_name,
                                                              const ReadableFile* model) {
  std::unique_ptr<PendingFile> file = files_.create_replacing(final_name, model);
  if (file == nullptr)
    return nullptr;
  return std::make_unique<HeldFile>(*this, std::move(file), final_name);
}

bool DeferredNaming::make_names_durable() {
  run_open_ = false;
  return true;
}

void DeferredNaming::hold(std::unique_ptr<PendingFile> file, const std::string& final_name) {
  if (!run_open_)
    runs_.emplace_back();
  run_open_ = true;
  runs_.back().push_back(Held{std::move(file), final_name, mark_()});
}
