#include "driver/deferred_naming.h"

#include <cerrno>
#include <new>

namespace {

// A file read through DeferredNaming: a failed read is noted.
class WatchedFile final : public ReadableFile {
 public:
  WatchedFile(DeferredNaming& owner, std::unique_ptr<ReadableFile> file) : owner_(owner), file_(std::move(file)) {}

  long long read_some(char* out, std::size_t n) override {
    long long got = file_->read_some(out, n);
    owner_.note(got >= 0);
    return got;
  }
  long long regular_file_size() const override { return file_->regular_file_size(); }
  // The file of the file system beneath, which takes it as a model.
  const ReadableFile* inner() const { return file_.get(); }

 private:
  DeferredNaming& owner_;
  std::unique_ptr<ReadableFile> file_;
};

// A file written through DeferredNaming: every step goes to the real file,
// its data flushed here, but its naming hands it over whole.
class HeldFile final : public PendingFile {
 public:
  HeldFile(DeferredNaming& owner, std::unique_ptr<PendingFile> file, std::string final_name)
      : owner_(owner), file_(std::move(file)), final_name_(std::move(final_name)) {}

  bool write(const char* data, std::size_t size) override { return owner_.note(file_->write(data, size)); }
  bool copy_rest_of(ReadableFile& source, bool* copied) override {
    return owner_.note(file_->copy_rest_of(source, copied));
  }
  bool seek_to(long long offset) override { return owner_.note(file_->seek_to(offset)); }
  bool seek_to_end() override { return owner_.note(file_->seek_to_end()); }
  void start_writeback() override { file_->start_writeback(); }
  bool complete() override { return owner_.note(file_->complete()); }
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

std::unique_ptr<ReadableFile> DeferredNaming::open_for_reading(const std::string& path) {
  std::unique_ptr<ReadableFile> file = files_.open_for_reading(path);
  if (file == nullptr) {
    // A name that is not there is no failure: a new target has no backup.
    note(errno == ENOENT || errno == ENOTDIR);
    return nullptr;
  }
  return std::make_unique<WatchedFile>(*this, std::move(file));
}

std::unique_ptr<PendingFile> DeferredNaming::create_replacing(const std::string& final_name,
                                                              const ReadableFile* model) {
  const auto* watched = dynamic_cast<const WatchedFile*>(model);
  std::unique_ptr<PendingFile> file =
      files_.create_replacing(final_name, watched != nullptr ? watched->inner() : model);
  if (!note(file != nullptr))
    return nullptr;
  return std::make_unique<HeldFile>(*this, std::move(file), final_name);
}

std::unique_ptr<char[]> DeferredNaming::allocate_buffer(std::size_t size) {
  try {
    return files_.allocate_buffer(size);
  } catch (const std::bad_alloc&) {
    note(false);
    throw;
  }
}

bool DeferredNaming::make_names_durable() {
  run_open_ = false;
  return true;
}

bool DeferredNaming::note(bool ok) {
  if (!ok)
    met_failure_ = true;
  return ok;
}

void DeferredNaming::hold(std::unique_ptr<PendingFile> file, const std::string& final_name) {
  if (!run_open_)
    runs_.emplace_back();
  run_open_ = true;
  runs_.back().push_back(Held{std::move(file), final_name, console_.size()});
}
