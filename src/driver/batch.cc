#include "driver/batch.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <utility>

#include "driver/conversion_plan.h"
#include "driver/dispatch_file.h"
#include "driver/held_events.h"
#include "platform/files/deferred_naming.h"
#include "platform/files/give_names.h"
#include "platform/threads/executor.h"
#include "platform/threads/held_interrupts.h"

namespace {

// A group holds its files open until they are named: this bounds the
// descriptors (two held files per conversion), the temporary files and
// what a failure makes run again.
constexpr std::size_t kMostInGroup = 128;
// The names of at most this many imports are given between two folder
// flushes, so that a power cut or a SIGKILL while a group is named leaves
// at most this many backups refreshed beside cheat files not yet replaced.
// An export makes no backup: a run takes as many as its group holds.
constexpr std::size_t kMostImportsInNamingRun = 16;

// One conversion of a group, with what it reported held back until its
// names are given.
struct Item {
  explicit Item(ConversionPlan plan_in, FileSystem& beneath)
      : plan(std::move(plan_in)), files(std::make_unique<DeferredNaming>(beneath, [this] { return events.size(); })) {}
  // Its file system holds on to its events: an item stays where it was made.
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;
  Item(Item&&) = delete;
  Item& operator=(Item&&) = delete;
  ~Item() = default;

  ConversionPlan plan;
  HeldEvents events;
  std::unique_ptr<DeferredNaming> files;
  ConversionStatus status = ConversionStatus::kDone;
  // It ended with an exception other than a lack of memory, which it
  // handles itself.
  bool broke = false;
  // A file it wrote could not be flushed with the group's.
  bool flush_failed = false;
  // A name it asked for could not be given: it stopped there, as it would
  // have alone, and its later files are not named.
  bool stopped = false;
  // Events put in for names that failed: later files asked for their
  // names that many events further on.
  std::size_t inserted = 0;
};

// What may have failed only for what ran beside it (memory, descriptors,
// threads, room on the disk): it runs again alone, as one by one would run
// it.  One whose events could not all be held runs alone to say them.
bool must_run_alone(const Item& item) {
  return item.broke || item.flush_failed || failed(item.status) || !item.events.whole();
}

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

std::vector<std::string> identities(BatchFileSystem& files, const std::vector<std::string>& names) {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const std::string& name : names)
    keys.push_back(files.identity_of(name));
  return keys;
}

// Whether the conversion reads a pipe or a device: it may wait there for
// another program (a pipe's writer), which may itself wait for what the
// conversions before it write.  It runs alone, once they are done, as it
// would one by one.
bool reads_a_stream(FileSystem& files, const ConversionPlan& plan) {
  for (const std::string& read : plan.reads) {
    std::unique_ptr<ReadableFile> file = files.open_for_reading(read);
    if (file != nullptr && file->regular_file_size() < 0)
      return true;
  }
  return false;
}

// A group of conversions, and the files they touch.
struct Group {
  std::deque<Item> items;
  GroupNames names;
};

// How many conversions of a batch run side by side.
std::size_t workers_of(const FileSystem& files) {
  return files.executor() != nullptr ? files.executor()->workers() : 1;
}

// What planning a conversion into a group asks of the file system.
struct LookedUp {
  ConversionPlan plan;
  bool stream = false;
  std::vector<std::string> reads;
  std::vector<std::string> writes;
  bool done = false;
};

void look_up_one(BatchFileSystem& files, const std::string& name, bool check_stream, LookedUp& one) {
  one.plan = plan_conversion(name);
  one.stream = check_stream && reads_a_stream(files, one.plan);
  one.reads = identities(files, one.plan.reads);
  one.writes = identities(files, one.plan.writes);
  one.done = true;
}

// Plans the conversions of names first to end and looks up what they touch,
// side by side on the workers, so that the thread that names waits for
// the system's answers once for all of them.  One that found no memory
// beside the others is looked up again here, alone, as it was before any
// ran side by side.  The first is not looked at for a stream when the
// caller has (checked_first).
std::vector<LookedUp> look_up(BatchFileSystem& files, const std::vector<std::string>& names, std::size_t first,
                              std::size_t end, bool checked_first) {
  std::vector<LookedUp> looked(end - first);
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < looked.size(); i = next++) {
      try {
        look_up_one(files, names[first + i], i > 0 || !checked_first, looked[i]);
      } catch (...) {
        looked[i].done = false;
      }
    }
  };
  run_on_threads(lane_of(files, &Executor::conversions), std::min(workers_of(files), looked.size()), work);
  for (std::size_t i = 0; i < looked.size(); ++i) {
    if (!looked[i].done)
      look_up_one(files, names[first + i], i > 0 || !checked_first, looked[i]);
  }
  return looked;
}

// The group that starts at first, of at most `most` conversions: it ends
// before the first conversion that touches a name another one of it writes,
// and before one that reads a stream.  Planned while the group before is
// still to be named, it also ends before a conversion that touches a name
// that group writes, or writes one it reads, and may then be empty.
Group plan_group(BatchFileSystem& files, const std::vector<std::string>& names, std::size_t first, std::size_t most,
                 const GroupNames* before = nullptr) {
  Group group;
  std::vector<LookedUp> looked = look_up(files, names, first, std::min(names.size(), first + most), before == nullptr);
  for (LookedUp& one : looked) {
    if ((!group.items.empty() || before != nullptr) && one.stream)
      break;
    if (!group.names.admits(one.reads, one.writes) || (before != nullptr && !before->admits(one.reads, one.writes)))
      break;
    group.names.add(one.reads, one.writes);
    group.items.emplace_back(std::move(one.plan), files);
  }
  return group;
}

void run_item(Item& item) {
  try {
    item.status = run_conversion(*item.files, item.events, item.plan);
  } catch (...) {
    item.broke = true;
  }
}

void run_side_by_side(FileSystem& files, std::deque<Item>& items) {
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < items.size(); i = next++)
      run_item(items[i]);
  };
  run_on_threads(lane_of(files, &Executor::conversions), std::min(workers_of(files), items.size()), work);
}

// A file's flush, which takes no memory of its own, so that it cannot fail
// where the group's conversions have not; a file system that would need
// some and has none fails it.
bool flush_file(PendingFile& file) {
  try {
    return file.flush_data();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Flushes the data of every file the group holds, many at once, so that
// the disk takes them together; a conversion whose file could not be
// flushed must run alone.
void flush_group(FileSystem& files, std::deque<Item>& items) {
  std::atomic<std::size_t> next = 0;
  auto work = [&] {
    for (std::size_t i = next++; i < items.size(); i = next++) {
      Item& item = items[i];
      for (DeferredNaming::Run& run : item.files->runs()) {
        for (DeferredNaming::Held& file : run) {
          if (!must_run_alone(item) && !flush_file(*file.file))
            item.flush_failed = true;
        }
      }
    }
  };
  WorkerPool* flushers = lane_of(files, &Executor::flushes);
  run_on_threads(flushers, std::min<std::size_t>(flushers != nullptr ? flushers->most_threads() + 1 : 1, items.size()),
                 work);
}

bool is_backup(const Item& item, const DeferredNaming::Held& held) {
  return item.plan.kind != Conversion::kExport && held.name == item.plan.imported.backup;
}

// The file's name could not be given, or not made durable: its events are
// made what the conversion alone would have reported, from the moment it
// asked for that name.  A backup that fails stops its import (its target
// is not named), as does a target; an export goes on to its other output.
void say_naming_failed(Item& item, const DeferredNaming::Held& held) {
  HeldEvents& events = item.events;
  std::size_t at = held.mark + item.inserted;
  if (is_backup(item, held)) {
    const ImportNames& names = item.plan.imported;
    // An import that went on to write its target stops at a failed backup;
    // one that had already failed says what it says after the backup.
    bool wrote_target = item.files->runs().size() > 1;
    if (wrote_target)
      events.drop_lines_from(at + 1);
    // Its "backup made", reported right after it asked for the name.
    events.replace(at, backup_failed(names.target, names.backup));
    item.stopped = true;
    return;
  }
  events.insert(at, write_error(held.name));
  ++item.inserted;
  if (item.plan.kind != Conversion::kExport)
    item.stopped = true;
}

// The conversions of begin to end that name files in run `run`.
std::vector<Item*> naming_in_run(std::deque<Item>& items, std::size_t begin, std::size_t end, std::size_t run) {
  std::vector<Item*> naming;
  for (std::size_t i = begin; i < end; ++i) {
    if (!items[i].stopped && run < items[i].files->runs().size())
      naming.push_back(&items[i]);
  }
  return naming;
}

// Their files of run `run`, conversion by conversion.
std::vector<PendingFile*> files_of_run(const std::vector<Item*>& naming, std::size_t run) {
  std::vector<PendingFile*> pending;
  for (Item* item : naming) {
    for (DeferredNaming::Held& held : item->files->runs()[run])
      pending.push_back(held.file.get());
  }
  return pending;
}

// Gives the names of run `run` of each conversion, all at once; false when
// none had one.  What failed is said after, in the batch's order.  An
// import names one file a run, so that none is given beside the failure
// that stops it.
bool name_run(FileSystem& files, std::deque<Item>& items, std::size_t begin, std::size_t end, std::size_t run) {
  std::vector<Item*> naming = naming_in_run(items, begin, end, run);
  std::vector<bool> took_name = give_names(files, files_of_run(naming, run));
  std::vector<Item*> named;
  std::size_t at = 0;
  for (Item* each : naming) {
    Item& item = *each;
    std::size_t first = std::exchange(at, at + item.files->runs()[run].size());
    for (DeferredNaming::Held& held : item.files->runs()[run]) {
      held.named = took_name[first++];
      if (!held.named) {
        say_naming_failed(item, held);
        if (item.stopped)
          break;
      }
    }
    if (!item.stopped)
      named.push_back(&item);
  }
  if (named.empty())
    return false;
  // A backup whose name is not durable is a failed backup; an output's is
  // a write error of that file, said after the conversion's other lines,
  // as a conversion alone says it.
  if (!files.make_names_durable()) {
    for (Item* item : named) {
      const DeferredNaming::Run& given = item->files->runs()[run];
      if (!given.empty() && is_backup(*item, given.front())) {
        say_naming_failed(*item, given.front());
        continue;
      }
      for (const DeferredNaming::Held& held : given) {
        if (held.named)
          item->events.report(write_error(held.name));
      }
    }
  }
  return true;
}

// Names the files of conversions begin to end, run by run in the batch's
// order (every backup, made durable, before any target), and passes on
// what they reported.  Interrupts wait meanwhile: they come between
// conversions, and the console then holds the lines of every conversion
// done.
void name_and_say(FileSystem& files, EventSink& events, std::deque<Item>& items, std::size_t begin, std::size_t end) {
  HeldInterrupts held;
  for (std::size_t run = 0; name_run(files, items, begin, end, run); ++run) {
  }
  for (std::size_t i = begin; i < end; ++i) {
    items[i].files.reset();
    items[i].events.pass_on(events);
  }
  events.flush();
}

// The conversion, run alone on the real file system, as one by one runs
// it: its lines said as it goes, interrupts held while it names.  Whatever
// threads the batch started go first, with their stacks: alone means with
// nothing of the batch beside it, under a limit of memory too.
void run_alone(FileSystem& files, EventSink& events, const ConversionPlan& plan) {
  if (files.executor() != nullptr)
    files.executor()->let_threads_go();
  run_conversion_alone(files, events, plan);
}

// Where the naming run that starts at begin ends: after its
// kMostImportsInNamingRun-th import, or at end.
std::size_t naming_run_end(const std::deque<Item>& items, std::size_t begin, std::size_t end) {
  std::size_t imports = 0;
  for (std::size_t i = begin; i < end; ++i) {
    bool import = items[i].plan.kind == Conversion::kTextImport || items[i].plan.kind == Conversion::kWorkImport;
    if (import && ++imports == kMostImportsInNamingRun)
      return i + 1;
  }
  return end;
}

// Puts the group's conversions in place in order, up to the first that
// must run alone: every conversion from there on is dropped, none of them
// having named anything, and those that must run alone are run so, one by
// one.  How many of the group's conversions are done.
std::size_t commit_group(FileSystem& files, EventSink& events, std::deque<Item>& items) {
  std::size_t first_alone = 0;
  while (first_alone < items.size() && !must_run_alone(items[first_alone]))
    ++first_alone;
  for (std::size_t begin = 0; begin < first_alone;) {
    std::size_t end = naming_run_end(items, begin, first_alone);
    name_and_say(files, events, items, begin, end);
    begin = end;
  }
  std::size_t end = first_alone;
  while (end < items.size() && must_run_alone(items[end]))
    ++end;
  // What was not named goes, its temporary files with it, before anything
  // runs alone: it holds descriptors and room on the disk.
  for (std::size_t i = first_alone; i < items.size(); ++i)
    items[i].files.reset();
  for (std::size_t i = first_alone; i < end; ++i)
    run_alone(files, events, items[i].plan);
  return end;
}

void convert_group(FileSystem& files, std::deque<Item>& items) {
  run_side_by_side(files, items);
  flush_group(files, items);
}

// The group after a group whose every conversion will be named, planned
// before that group is named, so that it is converted and flushed while
// that group is: none when the next conversion reads a stream or touches
// what the group names.  A group with a conversion that must run alone
// decides the next group's size, and is followed by nothing planned.
std::optional<Group> plan_next_group(BatchFileSystem& files, const std::vector<std::string>& names, std::size_t first,
                                     const Group& group, std::size_t group_size) {
  std::size_t next = first + group.items.size();
  if (next >= names.size() || std::any_of(group.items.begin(), group.items.end(), must_run_alone))
    return std::nullopt;
  Group following = plan_group(files, names, next, std::min(kMostInGroup, group_size * 2), &group.names);
  if (following.items.empty())
    return std::nullopt;
  return following;
}

// On one thread beside this one, which names: the conversions of the next
// group on the workers, then its flushes.  Its files have no names until
// they are named after the group before, so an interrupt meanwhile leaves
// nothing of it.  Nothing of it throws: each conversion's failures are its
// own, and the flushes take no memory.
void convert_aside(FileSystem& files, Group& group) {
  hand_over(lane_of(files, &Executor::aside), [&files, &group] { convert_group(files, group.items); });
}

void wait_for_aside(FileSystem& files) {
  if (WorkerPool* aside = lane_of(files, &Executor::aside))
    aside->wait_until_idle();
}

// How many of the first `done` conversions were of a known kind.
int recognised_in(const std::deque<Item>& items, std::size_t done) {
  return static_cast<int>(std::count_if(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(done),
                                        [](const Item& item) { return item.plan.kind != Conversion::kNone; }));
}

}  // namespace

int convert_batch(BatchFileSystem& files, EventSink& events, const std::vector<std::string>& names) {
  int recognised = 0;
  // A group that had to run conversions alone makes the next one smaller,
  // so that a full disk or a low limit does not run a whole group for each
  // conversion done.
  std::size_t group_size = kMostInGroup;
  // The group after the one being named, converted and flushed meanwhile.
  std::optional<Group> converted;
  for (std::size_t first = 0; first < names.size();) {
    Group group;
    if (converted.has_value()) {
      group = std::move(*converted);
      converted.reset();
    } else if (ConversionPlan plan = plan_conversion(names[first]); reads_a_stream(files, plan)) {
      run_conversion_alone(files, events, plan);
      recognised += plan.kind != Conversion::kNone ? 1 : 0;
      ++first;
      continue;
    } else {
      group = plan_group(files, names, first, group_size);
      convert_group(files, group.items);
    }
    converted = plan_next_group(files, names, first, group, group_size);
    if (converted.has_value())
      convert_aside(files, *converted);
    std::size_t done = commit_group(files, events, group.items);
    if (converted.has_value())
      wait_for_aside(files);
    // A group planned with one after it runs nothing alone, and is done
    // whole; were it not, what was converted after it would begin in the
    // wrong place, and is dropped, its files never named.
    if (done < group.items.size())
      converted.reset();
    recognised += recognised_in(group.items, done);
    group_size = done < group.items.size() ? std::max(workers_of(files), group_size / 2)
                                           : std::min(kMostInGroup, group_size * 2);
    first += done;
  }
  return recognised;
}
