// Where an import's reader puts what it finds: records one at a time, as
// the library's readers give them, or runs of records already encoded as
// the cheat file holds them, by a reader that encoded them on its threads.
#pragma once

#include <span>

#include <chtconv/text_form.h>

class RecordSink : public chtconv::RecordHandler {
 public:
  // A whole number of VER1 records, each of chtconv::kRecordV1Size bytes,
  // in the order they were found.
  virtual void encoded_records(std::span<const unsigned char> bytes) = 0;
};
