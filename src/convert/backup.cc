#include "convert/backup.h"

#include <cerrno>
#include <memory>
#include <new>

#include "convert/messages.h"
#include "platform/executor.h"

std::string backup_name(const std::string& target) { return target + ".bak"; }

Backup::~Backup() {
  if (copy_done_.valid())
    copy_done_.wait();
}

// The flush too is done here, while the import reads its source: only the
// naming is left for finish().
void Backup::copy() {
  try {
    copied_ = copy_.append_rest_of(input_);
    input_.close();
    if (copied_)
      copy_.flush_ahead();
  } catch (const std::bad_alloc&) {
    files_->note_memory_refused();
    copied_ = false;
  }
  input_.close();
}

bool Backup::begin(FileSystem& files, const std::string& target, const std::string& backup) {
  files_ = &files;
  target_ = target;
  backup_ = backup;
  if (!input_.open(files, target)) {
    if (errno == ENOENT || errno == ENOTDIR)
      return true;
    // The target is there but cannot be read: replacing it would lose it.
    print_backup_failed(target, backup);
    state_ = State::kFailed;
    return false;
  }
  // The copy takes the original's permission bits: a private cheat file
  // keeps a private backup.
  if (!copy_.create(files, backup, &input_)) {
    input_.close();
    print_backup_failed(target, backup);
    state_ = State::kFailed;
    return false;
  }
  auto done = std::make_shared<std::promise<void>>();
  copy_done_ = done->get_future();
  state_ = State::kCopying;
  try {
    // On a thread of the run's copies: no more imports run at once than the
    // run has workers, and the pool starts a thread only when every other
    // is busy, so no copy waits for another's.
    hand_over(lane_of(files, &Executor::copies), [this, done] {
      copy();
      done->set_value();
    });
  } catch (const std::bad_alloc&) {
    // No memory to hand the copy over: it is made here, and the promise
    // kept, so that nothing waits for a copy that never runs.
    copy();
    done->set_value();
  }
  return true;
}

bool Backup::wait() {
  if (state_ == State::kCopying) {
    copy_done_.wait();
    state_ = copied_ ? State::kCopied : State::kFailed;
    if (!copied_)
      print_backup_failed(target_, backup_);
  }
  return state_ != State::kFailed;
}

bool Backup::finish() {
  if (!wait())
    return false;
  if (state_ != State::kCopied)
    return true;
  state_ = State::kNothing;
  if (!copy_.commit() || !files_->make_names_durable()) {
    print_backup_failed(target_, backup_);
    state_ = State::kFailed;
    return false;
  }
  print_backup_made(target_, backup_);
  return true;
}
