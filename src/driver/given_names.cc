#include "driver/given_names.h"

#include <utility>

namespace {

// A file written through GivenNames: every step goes to the file beneath;
// a name given is told.
class TellingFile final : public PendingFile {
 public:
  TellingFile(GivenNames& owner, std::unique_ptr<PendingFile> file, std::string final_name)
      : owner_(owner), file_(std::move(file)), final_name_(std::move(final_name)) {}

  bool write(const char* data, std::size_t size) override { return file_->write(data, size); }
  bool copy_rest_of(ReadableFile& source, bool* copied) override { return file_->copy_rest_of(source, copied); }
  bool seek_to(long long offset) override { return file_->seek_to(offset); }
  bool seek_to_end() override { return file_->seek_to_end(); }
  void start_writeback() override { file_->start_writeback(); }
  bool complete() override { return file_->complete(); }
  bool flush_data() override { return file_->flush_data(); }
  bool give_name() override {
    owner_.naming();
    if (!file_->give_name())
      return false;
    owner_.given(final_name_);
    return true;
  }

 private:
  GivenNames& owner_;
  std::unique_ptr<PendingFile> file_;
  std::string final_name_;
};

}  // namespace

std::unique_ptr<PendingFile> GivenNames::create_replacing(const std::string& final_name, const ReadableFile* model) {
  std::unique_ptr<PendingFile> file = files_.create_replacing(final_name, model);
  if (file == nullptr)
    return nullptr;
  return std::make_unique<TellingFile>(*this, std::move(file), final_name);
}

void GivenNames::naming() {
  if (hold_interrupts_ && !held_.has_value())
    held_.emplace();
}

void GivenNames::given(const std::string& final_name) { given_.push_back(final_name); }

bool GivenNames::make_names_durable() {
  bool durable = files_.make_names_durable();
  not_durable_.clear();
  if (!durable)
    not_durable_ = given_;
  given_.clear();
  return durable;
}
