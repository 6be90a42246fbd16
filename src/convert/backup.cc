#include "convert/backup.h"

#include <cerrno>
#include <new>
#include <system_error>

#include "convert/messages.h"

std::string backup_name(const std::string& target) { return target + ".bak"; }

Backup::~Backup() {
  if (copier_.joinable())
    copier_.join();
}

void Backup::copy() {
  try {
    copied_ = copy_.append_rest_of(input_);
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
  state_ = State::kCopying;
  try {
    copier_ = std::thread(&Backup::copy, this);
  } catch (const std::system_error&) {
    copy();  // no thread to be had: the copy is made here
  }
  return true;
}

bool Backup::wait() {
  if (state_ == State::kCopying) {
    if (copier_.joinable())
      copier_.join();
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
