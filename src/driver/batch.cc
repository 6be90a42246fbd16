#include "driver/batch.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <system_error>
#include <thread>

#include "driver/conversion_names.h"
#include "driver/deferred_naming.h"
#include "driver/dispatch_file.h"
#include "platform/console.h"
#include "platform/processors.h"

namespace {

// A group holds its files open until it is committed: this bounds the
// descriptors, the temporary files and what a failure makes redo.
constexpr std::size_t kMostInGroup = 128;
constexpr unsigned kMostWorkers = 8;

// One conversion of a group, with what it said held back until the group's
// names are given.
struct Item {
  std::string name;
  std::unique_ptr<DeferredNaming> files;
  std::string console;
  std::string warnings;
  bool broke = false;
};

// The files a group reads and writes, by identity.
class GroupNames {
 public:
  bool admits(const std::vector<std::string>& reads, const std::vector<std::string>& writes) const {
    auto clash = [](const std::set<std::string>& set, const std::string& key) { return set.contains(key); };
    for (const std::string& key : writes) {
      if (clash(reads_, key) || clash(writes_, key))
        return false;
    }
    return std::none_of(reads.begin(), reads.end(), [&](const std::string& key) { return clash(writes_, key); });
  }

  void add(const std::vector<std::string>& reads, const std::vector<std::string>& writes) {
    reads_.insert(reads.begin(), reads.end());
    writes_.insert(writes.begin(), writes.end());
  }

 private:
  std::set<std::string> reads_;
  std::set<std::string> writes_;
};

std::vector<std::string> identities(FileSystem& files, const std::vector<std::string>& names) {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const std::string& name : names)
    keys.push_back(files.identity_of(name));
  return keys;
}

// The end of the group that starts at first: it ends before the first
// conversion that touches a name another one of it writes.
std::size_t plan_group(FileSystem& files, const std::vector<std::string>& names, std::size_t first) {
  GroupNames group;
  std::size_t end = first;
  for (; end < names.size() && end - first < kMostInGroup; ++end) {
    ConversionNames touched = conversion_names(names[end]);
    std::vector<std::string> reads = identities(files, touched.reads);
    std::vector<std::string> writes = identities(files, touched.writes);
    if (end > first && !group.admits(reads, writes))
      break;
    group.add(reads, writes);
  }
  return end;
}

void run_item(Item& item) {
  std::string* before = hold_console(&item.console);
  std::string* warnings_before = hold_warnings(&item.warnings);
  try {
    dispatch_file(*item.files, item.name);
  } catch (...) {
    item.broke = true;
  }
  hold_warnings(warnings_before);
  hold_console(before);
}

void run_side_by_side(std::vector<Item>& items) {
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < items.size(); i = next++)
      run_item(items[i]);
  };
  unsigned workers = std::min<std::size_t>({kMostWorkers, usable_processors(), items.size()});
  std::vector<std::thread> threads;
  try {
    for (unsigned i = 1; i < workers; ++i)
      threads.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer threads, or none: the work is the same.
  }
  work();
  for (std::thread& thread : threads)
    thread.join();
}

// The data of the first `limit` conversions on the disk; the new limit, short
// of a conversion whose data could not be flushed.
std::size_t flush_group_data(FileSystem& files, std::vector<Item>& items, std::size_t limit) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < limit; ++i)
    names.insert(names.end(), items[i].files->names().begin(), items[i].files->names().end());
  if (names.empty() || files.flush_data_together(names))
    return limit;
  for (std::size_t i = 0; i < limit; ++i) {
    for (DeferredNaming::Run& run : items[i].files->runs()) {
      for (auto& file : run) {
        if (!file->flush_data())
          return i;
      }
    }
  }
  return limit;
}

// Gives the names of run `run` of each conversion before limit, in order,
// then makes them durable; the new limit, short of a conversion that failed.
std::size_t name_run(FileSystem& files, std::vector<Item>& items, std::size_t run, std::size_t limit, bool* any) {
  std::size_t first_named = limit;
  for (std::size_t i = 0; i < limit; ++i) {
    std::vector<DeferredNaming::Run>& runs = items[i].files->runs();
    if (run >= runs.size())
      continue;
    *any = true;
    first_named = std::min(first_named, i);
    for (auto& file : runs[run]) {
      if (!file->give_name()) {
        limit = i;
        break;
      }
    }
  }
  if (*any && !files.make_names_durable())
    limit = std::min(limit, first_named);
  return limit;
}

// Puts the group's files in place: how many of its conversions, from the
// first, are done.  A conversion that failed to write, or whose files could
// not be put in place, is not, nor is any after it.  The runs are named
// side by side: every conversion's backups, made durable, before any of its
// targets.
std::size_t commit_group(FileSystem& files, std::vector<Item>& items) {
  auto failed = [](const Item& item) { return item.broke || item.files->writing_failed(); };
  std::size_t limit = static_cast<std::size_t>(std::find_if(items.begin(), items.end(), failed) - items.begin());
  limit = flush_group_data(files, items, limit);
  bool any = true;
  for (std::size_t run = 0; any && limit > 0; ++run) {
    any = false;
    limit = name_run(files, items, run, limit, &any);
  }
  return limit;
}

}  // namespace

int convert_batch(FileSystem& files, const std::vector<std::string>& names) {
  int recognised = static_cast<int>(std::count_if(
      names.begin(), names.end(), [](const std::string& name) { return conversion_for(name) != Conversion::kNone; }));
  for (std::size_t first = 0; first < names.size();) {
    std::size_t end = plan_group(files, names, first);
    std::vector<Item> items;
    for (std::size_t i = first; i < end; ++i)
      items.push_back(Item{names[i], std::make_unique<DeferredNaming>(files), {}, {}, false});
    run_side_by_side(items);
    std::size_t done = commit_group(files, items);
    for (std::size_t i = 0; i < done; ++i) {
      release_console(items[i].console);
      release_warnings(items[i].warnings);
    }
    // What was not put in place goes, its temporary files with it; the
    // conversions are done again one by one, as they would have run alone.
    items.clear();
    for (std::size_t i = first + done; i < end; ++i)
      dispatch_file(files, names[i]);
    first = end;
  }
  return recognised;
}
