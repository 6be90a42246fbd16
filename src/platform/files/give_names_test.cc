#include "platform/files/give_names.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "platform/threads/executor.h"

namespace {

// What a file does when it is given its name: takes it, fails, or throws.
enum class Naming { kTakes, kFails, kThrowsNoMemory, kThrowsOther };

// A file that is only named, counting how often.
class NamedFile final : public PendingFile {
 public:
  explicit NamedFile(Naming naming, std::function<void()> while_naming = {})
      : naming_(naming), while_naming_(std::move(while_naming)) {}

  bool write(const char* /*data*/, std::size_t /*size*/) override { return true; }
  bool copy_rest_of(ReadableFile& /*source*/, bool* copied) override {
    *copied = false;
    return true;
  }
  bool seek_to(long long /*offset*/) override { return true; }
  bool seek_to_end() override { return true; }
  void start_writeback() override {}
  bool complete() override { return true; }
  bool flush_data() override { return true; }
  bool give_name() override {
    ++times_named_;
    if (while_naming_)
      while_naming_();
    if (naming_ == Naming::kThrowsNoMemory)
      throw std::bad_alloc();
    if (naming_ == Naming::kThrowsOther)
      throw std::runtime_error("other");
    return naming_ == Naming::kTakes;
  }

  int times_named() const { return times_named_.load(); }

 private:
  Naming naming_;
  std::function<void()> while_naming_;
  std::atomic<int> times_named_ = 0;
};

std::vector<PendingFile*> pointers_to(const std::vector<std::unique_ptr<NamedFile>>& files) {
  std::vector<PendingFile*> pointers;
  pointers.reserve(files.size());
  for (const auto& file : files)
    pointers.push_back(file.get());
  return pointers;
}

// Every file is named once, with or without threads, and the answer tells
// each file's outcome in its own place, however many files there are
// beside the threads.
TEST(GiveNames, TellsOfEachFileWhetherItTookItsName) {
  const std::vector<std::vector<bool>> cases = {
      {},
      {false},
      {true, false, true},
      {false, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true,
       true,  true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, true, false},
  };
  for (bool with_threads : {false, true}) {
    for (const std::vector<bool>& takes : cases) {
      SCOPED_TRACE(std::to_string(takes.size()) + (with_threads ? " files, with threads" : " files, alone"));
      MemoryFileSystem system;
      if (!with_threads)
        system.use_executor(nullptr);
      std::vector<std::unique_ptr<NamedFile>> files;
      files.reserve(takes.size());
      for (bool take : takes)
        files.push_back(std::make_unique<NamedFile>(take ? Naming::kTakes : Naming::kFails));
      EXPECT_EQ(give_names(system, pointers_to(files)), takes);
      for (const auto& file : files)
        EXPECT_EQ(file->times_named(), 1);
    }
  }
}

// The names are given side by side: each file's naming waits until
// another is being named beside it (for a while that no loaded machine
// outlasts, so that names given one after the other fail the test rather
// than hang it).
TEST(GiveNames, GivesTheNamesSideBySide) {
  MemoryFileSystem system;
  std::mutex mutex;
  std::condition_variable changed;
  int naming = 0;
  std::atomic<int> met_another = 0;
  auto wait_for_another = [&] {
    std::unique_lock lock(mutex);
    ++naming;
    changed.notify_all();
    if (changed.wait_for(lock, std::chrono::seconds(60), [&] { return naming >= 2; }))
      ++met_another;
  };
  std::vector<std::unique_ptr<NamedFile>> files;
  files.reserve(2);
  for (int i = 0; i < 2; ++i)
    files.push_back(std::make_unique<NamedFile>(Naming::kTakes, wait_for_another));
  EXPECT_EQ(give_names(system, pointers_to(files)), std::vector<bool>(2, true));
  EXPECT_EQ(met_another.load(), 2);
}

// The names are given whole without waiting for a helper that has not
// come: here the naming lane's every thread is busy elsewhere until the
// names are given (or for a while that no loaded machine outlasts, after
// which the test fails rather than hangs).
TEST(GiveNames, GoesOnWithoutAHelperThatHasNotCome) {
  MemoryFileSystem system;
  std::mutex mutex;
  std::condition_variable changed;
  bool given = false;
  std::atomic<int> outlasted = 0;
  WorkerPool& namers = system.executor()->names();
  for (unsigned i = 0; i < namers.most_threads(); ++i) {
    namers.run([&] {
      std::unique_lock lock(mutex);
      if (!changed.wait_for(lock, std::chrono::seconds(60), [&] { return given; }))
        ++outlasted;
    });
  }
  std::vector<std::unique_ptr<NamedFile>> files;
  files.reserve(3);
  for (int i = 0; i < 3; ++i)
    files.push_back(std::make_unique<NamedFile>(Naming::kTakes));
  EXPECT_EQ(give_names(system, pointers_to(files)), std::vector<bool>(3, true));
  {
    std::lock_guard lock(mutex);
    given = true;
  }
  changed.notify_all();
  namers.wait_until_idle();
  EXPECT_EQ(outlasted.load(), 0);
}

// A naming that throws lets the others be tried, and the first throw in
// the files' order is thrown to the caller, as naming them one by one
// would have thrown it.
TEST(GiveNames, ThrowsWhatTheFirstThrowingFileThrewOnceAllAreTried) {
  const std::vector<Naming> namings = {Naming::kTakes, Naming::kFails,       Naming::kThrowsNoMemory,
                                       Naming::kTakes, Naming::kThrowsOther, Naming::kTakes};
  MemoryFileSystem system;
  std::vector<std::unique_ptr<NamedFile>> files;
  files.reserve(namings.size());
  for (Naming naming : namings)
    files.push_back(std::make_unique<NamedFile>(naming));
  EXPECT_THROW(give_names(system, pointers_to(files)), std::bad_alloc);
  for (const auto& file : files)
    EXPECT_EQ(file->times_named(), 1);
}

}  // namespace
