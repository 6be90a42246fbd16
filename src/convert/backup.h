// The backup an import takes before it replaces a cheat file.
#pragma once

#include <future>
#include <string>

#include "convert/conversion_status.h"
#include "convert/event.h"
#include "platform/files/input_file.h"
#include "platform/files/replacing_file.h"

// The name of a target's backup: the target's name followed by ".bak".
std::string backup_name(const std::string& target);

// The copy of an existing target, under the backup's name, made in two
// steps: the copy is written and flushed to the disk first, on a thread of
// a pool while the import reads its source; it is put in place, its name
// made durable, when the import calls finish() (inside a batch, the batch
// gives the name, durable before the target's).
// The import does so as it ends, whatever the outcome: just before it
// replaces the target, and also when it stops without replacing it (the
// source cannot be opened or fails part way, the target cannot be created,
// memory runs out).  Only an interrupted import leaves the old backup.
class Backup {
 public:
  Backup() = default;
  ~Backup();
  Backup(const Backup&) = delete;
  Backup& operator=(const Backup&) = delete;

  // Each step reports the backup failed, and returns a failure, when it
  // fails: the import must then leave the target alone.  kDone otherwise,
  // and when there is nothing to back up.
  //
  // Starts copying the target, if there is one: fails when an existing
  // target cannot be read.
  ConversionStatus begin(FileSystem& files, EventSink& events, const std::string& target, const std::string& backup);
  // Waits for the copy: fails when it could not be made, and the import
  // must stop there, as if it had stopped at begin().
  ConversionStatus wait();
  // Waits for the copy, puts it in place and reports it made.
  ConversionStatus finish();

 private:
  enum class State { kNothing, kCopying, kCopied, kFailed };

  ConversionStatus fail(ConversionStatus status);

  // The task on the pool's thread.
  void copy();

  FileSystem* files_ = nullptr;
  EventSink* events_ = nullptr;
  std::string target_;
  std::string backup_;
  InputFile input_;
  ReplacingFile copy_;
  std::future<void> copy_done_;
  bool copied_ = false;
  State state_ = State::kNothing;
};
