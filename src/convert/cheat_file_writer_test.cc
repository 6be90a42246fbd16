// The cheat file written record by record: whole, with its final count, or
// not at all; the failure told by create() when the file cannot be begun, so
// that an import reads no source it cannot write.
#include "convert/cheat_file_writer.h"

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "test_records.h"
#include "test_support.h"

namespace {

const CheatRecordV1 kRecords[] = {ver1_record("Lives", 0x800, 9, 0), ver1_record("Time", 0x804, 300, 1)};

// Writes the records over an older g.cht, its nth operation failing (0:
// none); whether create() and finish() said they succeeded.
struct Writing {
  bool created = false;
  bool finished = false;
  MemoryFileSystem::Files after;
  long operations = 0;
};

Writing write_records(long fail_at) {
  MemoryFileSystem files(MemoryFileSystem::Files{{"g.cht", "older"}});
  files.fail_operation_at(fail_at);
  Writing writing;
  CheatFileWriter writer;
  // A provisional count that finish() puts right.
  writing.created = writer.create(files, "g.cht", 99);
  if (writing.created) {
    for (const CheatRecordV1& record : kRecords)
      writer.write_record(record);
    writing.finished = writer.finish();
  }
  writing.after = files.files();
  writing.operations = files.operations_counted();
  return writing;
}

TEST(CheatFileWriter, WritesTheRecordsAndTheirCount) {
  std::string expected = header_bytes(1, 2);
  for (const CheatRecordV1& record : kRecords) {
    RecordV1Bytes bytes = encode_record_v1(record);
    expected.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  Writing clean = write_records(0);
  EXPECT_TRUE(clean.created);
  EXPECT_TRUE(clean.finished);
  EXPECT_EQ(clean.after, (MemoryFileSystem::Files{{"g.cht", expected}}));
}

// The first operation is the file's creation, which create() reports; any
// later one finish() does.  The older file stays either way.
TEST(CheatFileWriter, EveryFailedOperationKeepsTheOlderFileAndSaysSo) {
  long operations = write_records(0).operations;
  ASSERT_GT(operations, 2);
  for (long n = 1; n <= operations; ++n) {
    Writing faulty = write_records(n);
    EXPECT_EQ(faulty.created, n != 1) << n;
    EXPECT_FALSE(faulty.finished) << n;
    EXPECT_EQ(faulty.after, (MemoryFileSystem::Files{{"g.cht", "older"}})) << n;
  }
}

}  // namespace
