#include "driver/given_names.h"

#include <utility>

namespace {

// A file written through GivenNames: every step goes to the file beneath;
// a name given is told.
class TellingFile final : public ForwardingFile {
 public:
  TellingFile(GivenNames& owner, std::unique_ptr<PendingFile> file, std::string final_name)
      : ForwardingFile(std::move(file)), owner_(owner), final_name_(std::move(final_name)) {}

  bool give_name() override {
    owner_.naming();
    if (!ForwardingFile::give_name())
      return false;
    owner_.given(final_name_);
    return true;
  }

 private:
  GivenNames& owner_;
  std::string final_name_;
};

}  // namespace

std::unique_ptr<PendingFile> GivenNames::create_replacing(const std::string& final_name, const ReadableFile* model) {
  std::unique_ptr<PendingFile> file = beneath().create_replacing(final_name, model);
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
  bool durable = beneath().make_names_durable();
  not_durable_.clear();
  if (!durable)
    not_durable_ = given_;
  given_.clear();
  return durable;
}
