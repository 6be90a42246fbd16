#include "convert/import_records.h"

#include <new>
#include <span>

#include "convert/backup.h"
#include "convert/cheat_file_writer.h"
#include "convert/findings.h"
#include "convert/messages.h"
#include "convert/warnings.h"
#include "platform/executor.h"

namespace {

// Each record the reader finds goes straight to the new cheat file; its
// findings are kept for the warnings.
class RecordsToCheatFile : public RecordSink {
 public:
  RecordsToCheatFile(CheatFileWriter& output, Findings& findings) : output_(output), findings_(findings) {}
  void record(const chtconv::CheatRecordV1& record) override { output_.write_record(record); }
  void encoded_records(std::span<const unsigned char> bytes) override { output_.write_encoded_records(bytes); }
  void finding(const chtconv::Finding& finding) override { findings_.add(finding); }

 private:
  CheatFileWriter& output_;
  Findings& findings_;
};

// The backup is put in place before the target is replaced, and before any
// later line, so the console reads as if it had been made first; it is
// copied while the source is read.  Before anything is said or decided the
// copy is waited for: a copy that failed stops the import as if at once.
int import_unguarded(FileSystem& files, const ImportNames& names, std::int32_t provisional_count,
                     RecordReader read_records, Backup& backup, Findings& findings) {
  const SourceName& source = names.source;
  const std::string& target = names.target;
  if (!backup.begin(files, target, names.backup))
    return -1;
  InputFile input;
  if (!input.open(files, source.opened)) {
    if (!backup.wait())
      return -1;
    backup.finish();
    print_read_error(source.shown);
    return -1;
  }
  CheatFileWriter output;
  if (!output.create(files, target, provisional_count)) {
    if (!backup.wait())
      return -1;
    backup.finish();
    print_write_error(target);
    return -1;
  }
  RecordsToCheatFile records(output, findings);
  read_records(input, records, lane_of(files, &Executor::parses));
  if (!backup.finish())
    return -1;
  // A source that fails part way is not taken for a short one: the target
  // keeps what it held.
  if (input.failed()) {
    print_read_error(source.shown);
    return -1;
  }
  if (!output.finish()) {
    print_write_error(target);
    return -1;
  }
  return 0;
}

}  // namespace

int import_records(FileSystem& files, const ImportNames& names, std::int32_t provisional_count,
                   RecordReader read_records) {
  Backup backup;
  Findings findings;
  int status = -1;
  try {
    status = import_unguarded(files, names, provisional_count, read_records, backup, findings);
  } catch (const std::bad_alloc&) {
    // The target keeps what it held, and the batch goes on.
    files.note_memory_refused();
    if (backup.wait()) {
      backup.finish();
      print_write_error(names.target);
    }
  }
  // After every line of the import's own, whatever became of it: they are
  // about the source.
  if (!print_warnings(names.source.opened, findings))
    files.note_memory_refused();
  return status;
}
