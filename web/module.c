/* What the page calls in the WebAssembly module beside the C interface of
   the library (chtconv.h): a text form read with the row each finding
   belongs to, which the whole-file call does not say.  The page reads the
   results from the module's memory at the offsets checked below. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "chtconv/chtconv.h"

/* A finding, and the row of the record it was found in: the first record
   whose last line is at or after the finding's line (the record count
   where no record follows). */
typedef struct chtconv_web_finding {
  int32_t kind;
  uint32_t row;
  uint64_t line;
} chtconv_web_finding;

typedef struct chtconv_web_read {
  chtconv_record_v1* records;
  size_t record_count;
  chtconv_web_finding* findings;
  size_t finding_count;
  int out_of_memory;
} chtconv_web_read;

/* The layout the page's script reads (wasm32: 4-byte pointers). */
_Static_assert(sizeof(chtconv_web_finding) == 16, "finding");
_Static_assert(offsetof(chtconv_web_read, record_count) == 4 && offsetof(chtconv_web_read, findings) == 8 &&
                   offsetof(chtconv_web_read, finding_count) == 12 && sizeof(chtconv_web_read) == 20,
               "read");
_Static_assert(offsetof(chtconv_cheat_file, status) == 16 && offsetof(chtconv_cheat_file, record_count) == 24 &&
                   offsetof(chtconv_cheat_file, records_v0) == 28 && offsetof(chtconv_cheat_file, records_v1) == 32 &&
                   sizeof(chtconv_cheat_file) == 36,
               "cheat file");
_Static_assert(sizeof(chtconv_name_text) == 16, "name text");

/* Grows *items to hold one more of `size` bytes each. */
static int grow(void** items, size_t count, size_t* capacity, size_t size) {
  if (count < *capacity)
    return 1;
  size_t wanted = *capacity == 0 ? 1024 : *capacity * 2;
  void* grown = realloc(*items, wanted * size);
  if (grown == NULL)
    return 0;
  *items = grown;
  *capacity = wanted;
  return 1;
}

typedef struct collector {
  chtconv_web_read* read;
  size_t record_capacity;
  size_t finding_capacity;
  /* The line being fed, and the line each record was given at. */
  uint64_t line;
  uint64_t* record_lines;
  size_t line_capacity;
} collector;

static void take_record(void* user, const chtconv_record_v1* record) {
  collector* c = user;
  chtconv_web_read* read = c->read;
  if (!grow((void**)&read->records, read->record_count, &c->record_capacity, sizeof *record)) {
    read->out_of_memory = 1;
    return;
  }
  if (!grow((void**)&c->record_lines, read->record_count, &c->line_capacity, sizeof(uint64_t))) {
    read->out_of_memory = 1;
    return;
  }
  c->record_lines[read->record_count] = c->line;
  read->records[read->record_count++] = *record;
}

static void take_finding(void* user, const chtconv_finding* finding) {
  collector* c = user;
  chtconv_web_read* read = c->read;
  if (!grow((void**)&read->findings, read->finding_count, &c->finding_capacity, sizeof(chtconv_web_finding))) {
    read->out_of_memory = 1;
    return;
  }
  chtconv_web_finding* out = &read->findings[read->finding_count++];
  out->kind = finding->kind;
  out->row = 0;
  out->line = finding->line;
}

/* Each finding's row, from the lines the records were given at. */
static void place_findings(const collector* c) {
  chtconv_web_read* read = c->read;
  for (size_t i = 0; i < read->finding_count; ++i) {
    size_t low = 0;
    size_t high = read->record_count;
    while (low < high) {
      size_t middle = low + (high - low) / 2;
      if (c->record_lines[middle] < read->findings[i].line)
        low = middle + 1;
      else
        high = middle;
    }
    read->findings[i].row = (uint32_t)low;
  }
}

/* Reads the whole form (CHTCONV_WORK_FILE or CHTCONV_TEXT_LIST) from
   bytes[0, size) into *read, whose arrays are released with free. */
int chtconv_web_read_text_form(int form, const unsigned char* bytes, size_t size, chtconv_web_read* read) {
  memset(read, 0, sizeof *read);
  collector c = {read, 0, 0, 0, NULL, 0};
  chtconv_callbacks callbacks = {sizeof callbacks, take_record, take_finding};
  chtconv_reader* reader = NULL;
  int status = chtconv_reader_new(form, &callbacks, &c, &reader);
  /* Fed a line at a time, so that each record is known by its line. */
  size_t at = 0;
  while (status == CHTCONV_OK && at < size) {
    const unsigned char* feed = memchr(bytes + at, '\n', size - at);
    size_t end = feed == NULL ? size : (size_t)(feed - bytes) + 1;
    ++c.line;
    status = chtconv_reader_feed(reader, bytes + at, end - at);
    at = end;
  }
  ++c.line;
  if (status == CHTCONV_OK)
    status = chtconv_reader_finish(reader);
  chtconv_reader_free(reader);
  if (status == CHTCONV_OK && read->out_of_memory)
    status = CHTCONV_OUT_OF_MEMORY;
  if (status == CHTCONV_OK)
    place_findings(&c);
  free(c.record_lines);
  return status;
}
