#include "convert/backup.h"

#include <cerrno>
#include <memory>
#include <new>

#include "platform/threads/executor.h"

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
    // Said as the backup failed, and the import stops there.
    copied_ = false;
  }
  input_.close();
}

ConversionStatus Backup::fail(ConversionStatus status) {
  events_->report(backup_failed(target_, backup_));
  state_ = State::kFailed;
  return status;
}

ConversionStatus Backup::begin(FileSystem& files, EventSink& events, const std::string& target,
                               const std::string& backup) {
  files_ = &files;
  events_ = &events;
  target_ = target;
  backup_ = backup;
  if (!input_.open(files, target)) {
    if (names_nothing(errno))
      return ConversionStatus::kDone;
    // The target is there but cannot be read: replacing it would lose it.
    return fail(ConversionStatus::kReadFailed);
  }
  // The copy takes the original's permission bits: a private cheat file
  // keeps a private backup.
  if (!copy_.create(files, backup, &input_)) {
    input_.close();
    return fail(ConversionStatus::kWriteFailed);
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
  return ConversionStatus::kDone;
}

ConversionStatus Backup::wait() {
  if (state_ == State::kCopying) {
    copy_done_.wait();
    state_ = State::kCopied;
    if (!copied_)
      return fail(ConversionStatus::kWriteFailed);
  }
  return state_ == State::kFailed ? ConversionStatus::kWriteFailed : ConversionStatus::kDone;
}

ConversionStatus Backup::finish() {
  if (ConversionStatus copied = wait(); failed(copied))
    return copied;
  if (state_ != State::kCopied)
    return ConversionStatus::kDone;
  state_ = State::kNothing;
  if (!copy_.commit() || !files_->make_names_durable())
    return fail(ConversionStatus::kWriteFailed);
  events_->report(backup_made(target_, backup_));
  return ConversionStatus::kDone;
}
