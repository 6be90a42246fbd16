/* The C interface as a C11 program uses it: the shipped VER1 cheat file
   decoded, rendered to the work file and the text list the export writes,
   both read back, and read in chunks by the streaming reader, whose misuse
   is told; the records' fields where the C layout puts them.
     chtconv_c_api_test SOURCE_DIR */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chtconv/chtconv.h>

static int failures = 0;

#define CHECK(condition)                                              \
  do {                                                                \
    if (!(condition)) {                                               \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

/* The whole file at source_dir/path, in a buffer of malloc's. */
static unsigned char* shipped(const char* source_dir, const char* path, size_t* size) {
  char name[4096];
  snprintf(name, sizeof name, "%s/%s", source_dir, path);
  FILE* file = fopen(name, "rb");
  if (file == NULL) {
    fprintf(stderr, "cannot open %s\n", name);
    exit(1);
  }
  unsigned char* bytes = malloc(65536);
  *size = fread(bytes, 1, 65536, file);
  fclose(file);
  return bytes;
}

static int same(const void* bytes, size_t size, const unsigned char* expected, size_t expected_size) {
  return size == expected_size && memcmp(bytes, expected, size) == 0;
}

struct Counted {
  size_t records;
  size_t findings;
  uint64_t last_finding_line;
  int32_t last_value;
};

static void on_record(void* user, const chtconv_record_v1* record) {
  struct Counted* counted = user;
  ++counted->records;
  counted->last_value = record->value;
}

static void on_finding(void* user, const chtconv_finding* finding) {
  struct Counted* counted = user;
  ++counted->findings;
  counted->last_finding_line = finding->line;
}

static void check_streaming(void) {
  const char text[] = "#VER1\n#cht=x\nOne\n16\n0x05\n012\nTwo\nabc\n7\n002\n";
  chtconv_callbacks callbacks = {sizeof(chtconv_callbacks), on_record, on_finding};
  struct Counted counted = {0, 0, 0, 0};
  chtconv_reader* reader = NULL;
  CHECK(chtconv_reader_new(CHTCONV_WORK_FILE, &callbacks, &counted, &reader) == CHTCONV_OK);
  for (size_t i = 0; i < sizeof text - 1; i += 5) {
    size_t size = sizeof text - 1 - i < 5 ? sizeof text - 1 - i : 5;
    CHECK(chtconv_reader_feed(reader, (const unsigned char*)text + i, size) == CHTCONV_OK);
  }
  CHECK(chtconv_reader_finish(reader) == CHTCONV_OK);
  CHECK(counted.records == 2 && counted.last_value == 7);
  CHECK(counted.findings == 1 && counted.last_finding_line == 8);
  CHECK(chtconv_reader_feed(reader, (const unsigned char*)"x", 1) == CHTCONV_MISUSE);
  CHECK(chtconv_reader_finish(reader) == CHTCONV_MISUSE);
  chtconv_reader_free(reader);
  CHECK(chtconv_reader_new(7, &callbacks, &counted, &reader) == CHTCONV_INVALID_ARGUMENT);
}

/* Each pointer a call writes through or reads from, given as NULL (with
   bytes to read), is refused before anything is done. */
static void check_missing_arguments(const chtconv_cheat_file* file) {
  char* text = NULL;
  size_t size = 0;
  unsigned char* bytes = NULL;
  chtconv_text_read read;
  const int invalid = CHTCONV_INVALID_ARGUMENT;
  CHECK(chtconv_decode_cheat_file((const unsigned char*)"", 0, NULL) == invalid);
  CHECK(chtconv_encode_cheat_file(NULL, &bytes, &size) == invalid);
  CHECK(chtconv_encode_cheat_file(file, NULL, &size) == invalid);
  CHECK(chtconv_encode_cheat_file(file, &bytes, NULL) == invalid);
  CHECK(chtconv_render_work_file(NULL, "g", 1, CHTCONV_LINE_END_LF, &text, &size) == invalid);
  CHECK(chtconv_render_work_file(file, NULL, 1, CHTCONV_LINE_END_LF, &text, &size) == invalid);
  CHECK(chtconv_render_work_file(file, "g", 1, CHTCONV_LINE_END_LF, NULL, &size) == invalid);
  CHECK(chtconv_render_work_file(file, "g", 1, CHTCONV_LINE_END_LF, &text, NULL) == invalid);
  CHECK(chtconv_render_text_list(NULL, CHTCONV_LINE_END_LF, &text, &size) == invalid);
  CHECK(chtconv_render_text_list(file, CHTCONV_LINE_END_LF, NULL, &size) == invalid);
  CHECK(chtconv_render_text_list(file, CHTCONV_LINE_END_LF, &text, NULL) == invalid);
  CHECK(chtconv_read_work_file(NULL, 1, &read) == invalid);
  CHECK(chtconv_read_work_file((const unsigned char*)"", 0, NULL) == invalid);
  CHECK(chtconv_read_text_list(NULL, 1, &read) == invalid);
  CHECK(chtconv_read_text_list((const unsigned char*)"", 0, NULL) == invalid);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: chtconv_c_api_test SOURCE_DIR\n");
    return 2;
  }
  CHECK(chtconv_version() == CHTCONV_VERSION_MAJOR * 10000 + CHTCONV_VERSION_MINOR * 100 + CHTCONV_VERSION_PATCH);
  size_t cht_size = 0, wrk_size = 0, txt_size = 0;
  unsigned char* cht = shipped(argv[1], "examples/game.cht", &cht_size);
  unsigned char* wrk = shipped(argv[1], "examples/game__1.wrk", &wrk_size);
  unsigned char* txt = shipped(argv[1], "examples/game__1.txt", &txt_size);

  chtconv_cheat_file file;
  CHECK(chtconv_decode_cheat_file(cht, cht_size, &file) == CHTCONV_OK);
  CHECK(file.status == CHTCONV_FILE_WHOLE && file.header.version == 1 && file.records_v0 == NULL);
  CHECK(file.record_count == 3 && strcmp(file.records_v1[0].name, "Lives") == 0);
  /* The address of the first record, at byte 16 + 36 of the file. */
  CHECK(file.records_v1[0].address == (int32_t)(cht[52] | cht[53] << 8 | cht[54] << 16 | (uint32_t)cht[55] << 24));

  char* text = NULL;
  size_t size = 0;
  CHECK(chtconv_render_work_file(&file, "game.CHT", 8, CHTCONV_LINE_END_CRLF, &text, &size) == CHTCONV_OK);
  CHECK(same(text, size, wrk, wrk_size) && text[size] == '\0');
  chtconv_free(text);
  CHECK(chtconv_render_text_list(&file, CHTCONV_LINE_END_CRLF, &text, &size) == CHTCONV_OK);
  CHECK(same(text, size, txt, txt_size));
  chtconv_free(text);
  CHECK(chtconv_render_text_list(&file, 2, &text, &size) == CHTCONV_INVALID_ARGUMENT);

  unsigned char* bytes = NULL;
  CHECK(chtconv_encode_cheat_file(&file, &bytes, &size) == CHTCONV_OK);
  CHECK(same(bytes, size, cht, cht_size));
  chtconv_free(bytes);
  chtconv_free(file.records_v1);

  chtconv_text_read read;
  CHECK(chtconv_read_work_file(wrk, wrk_size, &read) == CHTCONV_OK);
  CHECK(read.record_count == 3 && read.finding_count == 0 && read.findings == NULL);
  chtconv_cheat_file imported = {{1, 0, 0, 0}, CHTCONV_FILE_WHOLE, 0, read.record_count, NULL, read.records};
  CHECK(chtconv_encode_cheat_file(&imported, &bytes, &size) == CHTCONV_OK);
  CHECK(same(bytes, size, cht, cht_size));
  chtconv_free(bytes);
  chtconv_free(read.records);
  CHECK(chtconv_read_text_list((const unsigned char*)"1-9-1-x\n", 8, &read) == CHTCONV_OK);
  CHECK(read.record_count == 1 && read.finding_count == 1);
  CHECK(read.findings != NULL && read.findings[0].kind == CHTCONV_FINDING_BYTE_COUNT_OUT_OF_RANGE);
  chtconv_free(read.records);
  chtconv_free(read.findings);
  CHECK(chtconv_decode_cheat_file(NULL, 1, &file) == CHTCONV_INVALID_ARGUMENT);
  check_missing_arguments(&file);

  check_streaming();
  free(cht);
  free(wrk);
  free(txt);
  if (failures == 0)
    printf("the C interface works as its header says\n");
  return failures == 0 ? 0 : 1;
}
