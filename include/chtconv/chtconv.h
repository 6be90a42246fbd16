/* The formats library from C (C99 or later, and C++).

   Plain records, byte pointers with lengths and integer statuses; nothing
   of C++ crosses this interface, no exception included.  The whole-file
   calls return buffers that the library allocates: each is released with
   chtconv_free.  The streaming reader takes callbacks and a pointer of the
   caller's, handed back to each callback.

     chtconv_cheat_file file;
     if (chtconv_decode_cheat_file(bytes, size, &file) != CHTCONV_OK) ...
     for (size_t i = 0; i < file.record_count; ++i)
       printf("%08x\n", (unsigned)file.records_v1[i].address);
     chtconv_free(file.records_v0);
     chtconv_free(file.records_v1);

   Records, fields and statuses mean what they mean in the C++ headers
   (cheat_file.h, text_form.h, whole_file.h). */
#ifndef CHTCONV_CHTCONV_H
#define CHTCONV_CHTCONV_H

#include <stddef.h>
#include <stdint.h>

#include "chtconv/api.h"
#include "chtconv/version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What every call returns. */
enum {
  CHTCONV_OK = 0,
  CHTCONV_OUT_OF_MEMORY = 1,
  /* A null pointer where one is needed, or a line end other than below. */
  CHTCONV_INVALID_ARGUMENT = 2,
  /* A reader fed or finished after it was finished. */
  CHTCONV_MISUSE = 3
};

/* What a decoded cheat file is (chtconv_cheat_file.status). */
enum {
  CHTCONV_FILE_WHOLE = 0,
  CHTCONV_FILE_NOT_A_CHEAT_FILE = 1,
  CHTCONV_FILE_UNKNOWN_VERSION = 2,
  CHTCONV_FILE_FEWER_RECORDS = 3
};

enum { CHTCONV_LINE_END_LF = 0, CHTCONV_LINE_END_CRLF = 1 };

/* The kinds of findings, by their fixed numbers.  Kinds added later take
   the numbers after the last. */
enum {
  CHTCONV_FINDING_UTF16 = 0,
  CHTCONV_FINDING_LINE_TOO_LONG = 1,
  CHTCONV_FINDING_NO_NUMBER = 2,
  CHTCONV_FINDING_TEXT_AFTER_NUMBER = 3,
  CHTCONV_FINDING_NUMBER_TOO_LARGE = 4,
  CHTCONV_FINDING_NAME_CUT = 5,
  CHTCONV_FINDING_FLAGS_NOT_THREE_CHARACTERS = 6,
  CHTCONV_FINDING_FLAGS_NOT_DIGITS = 7,
  CHTCONV_FINDING_FIELD_LINES_LEFT_OVER = 8,
  CHTCONV_FINDING_ZERO_BYTE = 9,
  CHTCONV_FINDING_CYCLE_SHIFTED = 10,
  CHTCONV_FINDING_MISSING_FIELDS = 11,
  CHTCONV_FINDING_BYTE_COUNT_OUT_OF_RANGE = 12,
  CHTCONV_FINDING_VALUE_TOO_WIDE = 13,
  CHTCONV_FINDING_NAME_UTF8 = 14,
  CHTCONV_FINDING_ADDRESS_IN_HEXADECIMAL = 15
};

/* The two text forms, for the streaming reader. */
enum { CHTCONV_WORK_FILE = 0, CHTCONV_TEXT_LIST = 1 };

typedef struct chtconv_header {
  int32_t version;
  int32_t count;
  uint32_t reserved1;
  uint32_t reserved2;
} chtconv_header;

/* A VER0 record, 24 bytes as in the file. */
typedef struct chtconv_record_v0 {
  char name[16];
  int32_t address;
  uint8_t value;
  int8_t option;
  int8_t hex_view;
  uint8_t reserved;
} chtconv_record_v0;

/* A VER1 record, 48 bytes as in the file. */
typedef struct chtconv_record_v1 {
  char name[34];
  uint8_t reserved[2];
  int32_t address;
  int32_t value;
  int8_t option;
  int8_t hex_view;
  int8_t width_code;
  uint8_t reserved_end;
} chtconv_record_v1;

typedef struct chtconv_finding {
  int32_t kind; /* CHTCONV_FINDING_... */
  uint32_t reserved;
  uint64_t line; /* counted from 1 */
} chtconv_finding;

/* A cheat file: its header and record_count records of its version, in
   records_v0 (VER0) or records_v1 (VER1); the other is null. */
typedef struct chtconv_cheat_file {
  chtconv_header header;
  int32_t status; /* CHTCONV_FILE_... */
  uint32_t reserved;
  size_t record_count;
  chtconv_record_v0* records_v0;
  chtconv_record_v1* records_v1;
} chtconv_cheat_file;

/* The records and findings of a text form. */
typedef struct chtconv_text_read {
  chtconv_record_v1* records;
  size_t record_count;
  chtconv_finding* findings;
  size_t finding_count;
} chtconv_text_read;

#ifdef __cplusplus
#define CHTCONV_LAYOUT_CHECK(condition) static_assert(condition, #condition)
#else
#define CHTCONV_LAYOUT_CHECK(condition) _Static_assert(condition, #condition)
#endif
CHTCONV_LAYOUT_CHECK(sizeof(chtconv_header) == 16);
CHTCONV_LAYOUT_CHECK(sizeof(chtconv_record_v0) == 24);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v0, address) == 16);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v0, value) == 20);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v0, reserved) == 23);
CHTCONV_LAYOUT_CHECK(sizeof(chtconv_record_v1) == 48);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v1, reserved) == 34);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v1, address) == 36);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v1, value) == 40);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v1, option) == 44);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v1, width_code) == 46);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_record_v1, reserved_end) == 47);
CHTCONV_LAYOUT_CHECK(sizeof(chtconv_finding) == 16);
CHTCONV_LAYOUT_CHECK(offsetof(chtconv_finding, line) == 8);
#undef CHTCONV_LAYOUT_CHECK

/* The library's version, as major * 10000 + minor * 100 + patch. */
CHTCONV_API int chtconv_version(void);

/* Releases what a call of this interface allocated; null does nothing. */
CHTCONV_API void chtconv_free(void* buffer);

/* The cheat file in bytes[0, size) decoded into *file. */
CHTCONV_API int chtconv_decode_cheat_file(const unsigned char* bytes, size_t size, chtconv_cheat_file* file);

/* The bytes of the cheat file *file (its status is not looked at), in a
   buffer of *size bytes at *bytes.  A version other than 0 and 1 gives the
   header alone. */
CHTCONV_API int chtconv_encode_cheat_file(const chtconv_cheat_file* file, unsigned char** bytes, size_t* size);

/* The work file or the text list of *file as the export writes it, in a
   buffer of *size bytes at *text; name[0, name_size) is the work file's
   shown name.  A zero byte follows the text, not counted in *size. */
CHTCONV_API int chtconv_render_work_file(const chtconv_cheat_file* file, const char* name, size_t name_size,
                                         int line_end, char** text, size_t* size);
CHTCONV_API int chtconv_render_text_list(const chtconv_cheat_file* file, int line_end, char** text, size_t* size);

/* A whole work file or text list read into *read, whose two arrays are
   released with chtconv_free. */
CHTCONV_API int chtconv_read_work_file(const unsigned char* bytes, size_t size, chtconv_text_read* read);
CHTCONV_API int chtconv_read_text_list(const unsigned char* bytes, size_t size, chtconv_text_read* read);

/* The languages of the findings' sentences. */
enum { CHTCONV_JAPANESE = 0, CHTCONV_ENGLISH = 1 };

/* The sentence of a finding's kind in the language, in UTF-8 with a zero
   byte after it, held by the library; "" for a number that names no kind
   or language. */
CHTCONV_API const char* chtconv_finding_sentence(int kind, int language);
/* What stands in place of `count` findings left out from a line on, in a
   buffer of *size bytes at *text (a zero byte after it, not counted). */
CHTCONV_API int chtconv_left_out_sentence(uint64_t count, int language, char** text, size_t* size);

/* What a name's setting gave (chtconv_set_name_v0/v1). */
enum { CHTCONV_NAME_SET = 0, CHTCONV_NAME_CUT = 1, CHTCONV_NAME_TOO_LONG = 2, CHTCONV_NAME_LACKING = 3 };
/* What a name longer than its record's room gets. */
enum { CHTCONV_LONG_NAME_REFUSE = 0, CHTCONV_LONG_NAME_CUT = 1 };

/* A conversion of a name between CP932 and UTF-8, as Windows converts code
   page 932: its text (a zero byte after it, not counted), and the byte
   offsets in the input of the characters the output lacks, written as '?'
   in CP932 and U+FFFD in UTF-8.  Both arrays are released with
   chtconv_free. */
typedef struct chtconv_name_text {
  char* text;
  size_t size;
  size_t* lacking;
  size_t lacking_count;
} chtconv_name_text;

CHTCONV_API int chtconv_utf8_from_cp932(const char* cp932, size_t size, chtconv_name_text* out);
CHTCONV_API int chtconv_cp932_from_utf8(const char* utf8, size_t size, chtconv_name_text* out);

/* Sets the record's name from utf8[0, size), encoded in CP932, the rest of
   the field zeroed; *status is CHTCONV_NAME_..., and *at the byte offset in
   utf8 of the first character beyond the room (cut or too long) or lacking
   in CP932.  The record changes only where the name is set or cut. */
CHTCONV_API int chtconv_set_name_v0(chtconv_record_v0* record, const char* utf8, size_t size, int long_name,
                                    int* status, size_t* at);
CHTCONV_API int chtconv_set_name_v1(chtconv_record_v1* record, const char* utf8, size_t size, int long_name,
                                    int* status, size_t* at);

/* What a streaming reader calls, each with the caller's pointer.  `size`
   is sizeof(chtconv_callbacks) as the caller was compiled with: callbacks
   added later go at the end, and are called only for callers whose size
   holds them.  A null callback is not called. */
typedef struct chtconv_callbacks {
  size_t size;
  void (*record)(void* user, const chtconv_record_v1* record);
  void (*finding)(void* user, const chtconv_finding* finding);
} chtconv_callbacks;

typedef struct chtconv_reader chtconv_reader;

/* A reader of the form (CHTCONV_WORK_FILE or CHTCONV_TEXT_LIST) into
 *reader; the callbacks are copied. */
CHTCONV_API int chtconv_reader_new(int form, const chtconv_callbacks* callbacks, void* user, chtconv_reader** reader);
/* The next bytes of the source, in chunks of any size. */
CHTCONV_API int chtconv_reader_feed(chtconv_reader* reader, const unsigned char* bytes, size_t size);
/* The end of the source; after it, feed and finish give CHTCONV_MISUSE (a
   reader that had no memory for its state gives CHTCONV_OUT_OF_MEMORY to
   every call). */
CHTCONV_API int chtconv_reader_finish(chtconv_reader* reader);
/* Null does nothing. */
CHTCONV_API void chtconv_reader_free(chtconv_reader* reader);

#ifdef __cplusplus
}
#endif

#endif
