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
} chtconv_web_read;

/* The layout the page's script reads (wasm32: 4-byte pointers). */
_Static_assert(sizeof(chtconv_web_finding) == sizeof(chtconv_finding) &&
                   offsetof(chtconv_web_finding, row) == offsetof(chtconv_finding, reserved) &&
                   offsetof(chtconv_web_finding, line) == offsetof(chtconv_finding, line),
               "finding");
_Static_assert(offsetof(chtconv_web_read, record_count) == 4 && offsetof(chtconv_web_read, findings) == 8 &&
                   offsetof(chtconv_web_read, finding_count) == 12 && sizeof(chtconv_web_read) == 16,
               "read");
_Static_assert(offsetof(chtconv_cheat_file, status) == 16 && offsetof(chtconv_cheat_file, record_count) == 24 &&
                   offsetof(chtconv_cheat_file, records_v0) == 28 && offsetof(chtconv_cheat_file, records_v1) == 32 &&
                   sizeof(chtconv_cheat_file) == 36,
               "cheat file");
_Static_assert(sizeof(chtconv_name_text) == 16, "name text");

/* The lines at which a second reading gives each record: only the rows of
   findings need them, so a source without findings is read once. */
typedef struct record_lines {
  uint64_t line;
  uint64_t* lines;
  size_t count;
  size_t capacity;
  int out_of_memory;
} record_lines;

static void note_record(void* user, const chtconv_record_v1* record) {
  (void)record;
  record_lines* r = user;
  if (r->count == r->capacity) {
    size_t wanted = r->capacity == 0 ? 1024 : r->capacity * 2;
    uint64_t* grown = realloc(r->lines, wanted * sizeof *grown);
    if (grown == NULL) {
      r->out_of_memory = 1;
      return;
    }
    r->lines = grown;
    r->capacity = wanted;
  }
  r->lines[r->count++] = r->line;
}

/* Reads the source again a line at a time up to `last_line`, noting the
   line each record is given at. */
static int read_record_lines(int form, const unsigned char* bytes, size_t size, uint64_t last_line, record_lines* r) {
  chtconv_callbacks callbacks = {sizeof callbacks, note_record, NULL};
  chtconv_reader* reader = NULL;
  int status = chtconv_reader_new(form, &callbacks, r, &reader);
  size_t at = 0;
  while (status == CHTCONV_OK && at < size && r->line <= last_line) {
    const unsigned char* feed = memchr(bytes + at, '\n', size - at);
    size_t end = feed == NULL ? size : (size_t)(feed - bytes) + 1;
    ++r->line;
    status = chtconv_reader_feed(reader, bytes + at, end - at);
    at = end;
  }
  ++r->line;
  if (status == CHTCONV_OK)
    status = chtconv_reader_finish(reader);
  chtconv_reader_free(reader);
  return status == CHTCONV_OK && r->out_of_memory ? CHTCONV_OUT_OF_MEMORY : status;
}

/* Reads the whole form (CHTCONV_WORK_FILE or CHTCONV_TEXT_LIST) from
   bytes[0, size) into *read, whose arrays are released with chtconv_free.
   A finding's row is that of the first record given at or after its line
   (the record count where none is). */
int chtconv_web_read_text_form(int form, const unsigned char* bytes, size_t size, chtconv_web_read* read) {
  memset(read, 0, sizeof *read);
  chtconv_text_read whole;
  int status = form == CHTCONV_WORK_FILE ? chtconv_read_work_file(bytes, size, &whole)
                                         : chtconv_read_text_list(bytes, size, &whole);
  if (status != CHTCONV_OK)
    return status;
  /* A finding of the library's and the page's are of one size: the row
     takes the place of the reserved field. */
  read->records = whole.records;
  read->record_count = whole.record_count;
  read->findings = (chtconv_web_finding*)(void*)whole.findings;
  read->finding_count = whole.finding_count;
  if (whole.finding_count == 0)
    return CHTCONV_OK;
  uint64_t last_line = 0;
  for (size_t i = 0; i < whole.finding_count; ++i)
    last_line = whole.findings[i].line > last_line ? whole.findings[i].line : last_line;
  record_lines r = {0, NULL, 0, 0, 0};
  status = read_record_lines(form, bytes, size, last_line, &r);
  for (size_t i = 0; status == CHTCONV_OK && i < read->finding_count; ++i) {
    size_t low = 0;
    size_t high = r.count;
    while (low < high) {
      size_t middle = low + (high - low) / 2;
      if (r.lines[middle] < read->findings[i].line)
        low = middle + 1;
      else
        high = middle;
    }
    read->findings[i].row = (uint32_t)(low < r.count ? low : read->record_count);
  }
  free(r.lines);
  return status;
}
