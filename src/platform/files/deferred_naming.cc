#include "platform/files/deferred_naming.h"

namespace {

// A file written through DeferredNaming: every step goes to the real file,
// but its flush is left to the batch and its naming hands it over whole.
class HeldFile final : public ForwardingFile {
 public:
  HeldFile(DeferredNaming& owner, std::unique_ptr<PendingFile> file, std::string final_name)
      : ForwardingFile(std::move(file)), owner_(owner), final_name_(std::move(final_name)) {}

  // Left to the batch, which flushes the whole group's files at once.
  bool flush_data() override { return true; }
  bool give_name() override {
    owner_.hold(std::move(file()), final_name_);
    return true;
  }

 private:
  DeferredNaming& owner_;
  std::string final_name_;
};

}  // namespace

std::unique_ptr<PendingFile> DeferredNaming::create_replacing(const std::string& final_name,
                                                              const ReadableFile* model) {
  std::unique_ptr<PendingFile> file = beneath().create_replacing(final_name, model);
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
