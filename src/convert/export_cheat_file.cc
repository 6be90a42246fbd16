#include "convert/export_cheat_file.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <span>

#include <chtconv/whole_file.h>
#include <chtconv/work_file.h>

#include "convert/cheat_file_reader.h"
#include "convert/stored_text.h"
#include "formats/record_rendering.h"
#include "platform/files/recorded_name.h"
#include "platform/files/replacing_file.h"

namespace {

std::string_view progress_tag(std::int32_t version, ExportTarget target) {
  if (target == ExportTarget::kTextList)
    return "txt ";
  return version == 0 ? "wrk0" : "wrk1";
}

// One of the two outputs of an export.
struct ExportOutput {
  ExportOutput(ExportTarget target_in, std::string name_in) : target(target_in), name(std::move(name_in)) {}

  ExportTarget target;
  std::string name;
  ReplacingFile file;
  bool created = false;
};

// Without the memory for its buffer an output is not written (a write
// error), the file already there stays, and the other output goes on.
bool create_output(FileSystem& files, ExportOutput& output) {
  try {
    return output.file.create(files, output.name);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Room for a record of either form.
constexpr std::size_t kRecordRoom = std::max(chtconv::kWorkBlockMostBytes, chtconv::kTextLineMostBytes);

// The record rendered at out, its lines ended as text files store them;
// the bytes written.
template <typename Record>
std::size_t render_record(char* out, const Record& record, const chtconv::BlockIndex& index, ExportTarget target) {
  if (target == ExportTarget::kWorkFile)
    return chtconv::render_work_block(record, index, chtconv::LineEnd::kCrLf,
                                      std::span<char, chtconv::kWorkBlockMostBytes>(out, chtconv::kWorkBlockMostBytes));
  return chtconv::render_text_line(record, chtconv::LineEnd::kCrLf,
                                   std::span<char, chtconv::kTextLineMostBytes>(out, chtconv::kTextLineMostBytes));
}

// Each record is read once, made ready as the library exports it and
// rendered straight into the buffer of each output, its lines ended as text
// files store them; nothing is held.  An output that fails is left behind;
// its commit says so.
template <typename Record>
void render_records(CheatFileReader& reader, ExportOutput* outputs, std::size_t count) {
  chtconv::BlockIndex index(1, reader.records());
  Record record;
  while (reader.next(record)) {
    chtconv::make_exported(record);
    for (std::size_t i = 0; i < count; ++i) {
      char* out = outputs[i].file.writable(kRecordRoom);
      if (out != nullptr)
        outputs[i].file.advance(render_record(out, record, index, outputs[i].target));
    }
    index.count_up();
  }
}

// The outputs, in the order their lines are said.
constexpr ExportTarget kTargets[] = {ExportTarget::kWorkFile, ExportTarget::kTextList};

// How far an export has got with its lines, so that one that runs out of
// memory part way can say the rest; and what became of it so far.
struct LinesSaid {
  ConversionStatus status = ConversionStatus::kDone;
  bool source_opened = false;
  std::int32_t version = 0;
  // Outputs whose progress line is said, and those whose lines all are.
  std::size_t progress_lines = 0;
  std::size_t outputs_done = 0;
};

// The output's lines, in the order a conversion of that output alone
// would have said them: its progress line, then what failed.
void finish_output(ExportOutput& output, const SourceName& source, bool read_failed, EventSink& events,
                   LinesSaid& said) {
  events.report(export_progress(progress_tag(said.version, output.target), source.shown, output.name));
  // On its way before the output is named: an interrupt after that point
  // finds the line said.
  events.flush();
  ++said.progress_lines;
  // A source that fails part way leaves the old output in place.
  if (output.created && read_failed) {
    events.report(read_error(source.shown));
    said.status = first_failure(said.status, ConversionStatus::kReadFailed);
  } else if (!output.created || !output.file.commit()) {
    events.report(write_error(output.name));
    said.status = first_failure(said.status, ConversionStatus::kWriteFailed);
  }
  ++said.outputs_done;
}

const std::string& output_name(const ExportNames& names, std::int32_t version, ExportTarget target) {
  return names.outputs[version == 0 ? 0 : 1][static_cast<std::size_t>(target)];
}

// What a lack of memory after the source was opened leaves unsaid: the
// progress line of each output not yet finished, and that it was not
// written.
void say_rest_not_written(const ExportNames& names, const LinesSaid& said, EventSink& events) {
  for (std::size_t i = said.outputs_done; i < std::size(kTargets); ++i) {
    const std::string& name = output_name(names, said.version, kTargets[i]);
    if (i >= said.progress_lines)
      events.report(export_progress(progress_tag(said.version, kTargets[i]), names.source.shown, name));
    events.report(write_error(name));
  }
}

// A source that is not whole was exported as far as it goes: said after
// the export's lines.
void say_what_was_missing(const CheatFileReader& reader, std::string_view name, EventSink& events) {
  if (reader.header_short())
    events.report(note(name, TextId::kShorterThanHeader));
  else if (!reader.failed() && reader.records() < reader.header().count)
    events.report(fewer_records(name, static_cast<std::uint64_t>(reader.records()),
                                static_cast<std::uint64_t>(reader.header().count)));
}

// What an export that could not start is: nothing written, and said only
// of a source that is no cheat file.
ConversionStatus not_started(CheatReadResult opened, int error, const SourceName& source, EventSink& events) {
  switch (opened) {
    case CheatReadResult::kUnknownVersion:
      events.report(note(source.opened, TextId::kUnknownVersion));
      return ConversionStatus::kNotConvertible;
    case CheatReadResult::kCannotOpen:
      return names_nothing(error) ? ConversionStatus::kAbsent : ConversionStatus::kReadFailed;
    default: return ConversionStatus::kReadFailed;
  }
}

void export_both(FileSystem& files, const ExportNames& names, EventSink& events, LinesSaid& said) {
  const SourceName& source = names.source;
  CheatFileReader reader;
  CheatReadResult opened = reader.open(files, source.opened);
  if (opened != CheatReadResult::kRead) {
    said.status = not_started(opened, errno, source, events);
    return;
  }
  said.source_opened = true;
  std::int32_t version = reader.header().version;
  said.version = version;
  ExportOutput outputs[] = {{kTargets[0], output_name(names, version, kTargets[0])},
                            {kTargets[1], output_name(names, version, kTargets[1])}};
  for (ExportOutput& output : outputs)
    output.created = create_output(files, output);
  // The head and the tail with line feeds, stored as text files store them.
  std::string text;
  if (outputs[0].created) {
    chtconv::append_work_file_head(text, version, recorded_name(source.shown), chtconv::LineEnd::kLf);
    store_text(outputs[0].file, text);
  }
  if (version == 0)
    render_records<chtconv::CheatRecordV0>(reader, outputs, std::size(outputs));
  else
    render_records<chtconv::CheatRecordV1>(reader, outputs, std::size(outputs));
  if (outputs[0].created) {
    text.clear();
    chtconv::append_work_file_tail(text, chtconv::LineEnd::kLf);
    store_text(outputs[0].file, text);
  }
  for (ExportOutput& output : outputs)
    finish_output(output, source, reader.failed(), events, said);
  say_what_was_missing(reader, source.opened, events);
}

}  // namespace

std::string export_output_name(const std::string& shown_name, std::int32_t version, ExportTarget target) {
  std::string name = shown_name.substr(0, shown_name.size() - std::min<std::size_t>(4, shown_name.size()));
  name.append(version == 0 ? "__0" : "__1");
  name.append(target == ExportTarget::kWorkFile ? ".wrk" : ".txt");
  return name;
}

ExportNames export_names(const SourceName& source) {
  ExportNames names{source, {}};
  for (std::int32_t version : {0, 1}) {
    for (ExportTarget target : {ExportTarget::kWorkFile, ExportTarget::kTextList})
      names.outputs[static_cast<std::size_t>(version)][static_cast<std::size_t>(target)] =
          export_output_name(source.shown, version, target);
  }
  return names;
}

ConversionStatus export_cheat_file(FileSystem& files, EventSink& events, const ExportNames& names) {
  const SourceName& source = names.source;
  LinesSaid said;
  try {
    export_both(files, names, events, said);
  } catch (const std::bad_alloc&) {
    // Without the memory to read it, the source cannot be read: said for
    // each of its outputs.  Once it is open, what is left undone of an
    // output is not written.  The files already there stay, and the batch
    // goes on.
    if (!said.source_opened) {
      events.report(read_error(source.shown));
      events.report(read_error(source.shown));
    } else {
      say_rest_not_written(names, said, events);
    }
    return ConversionStatus::kNoMemory;
  }
  return said.status;
}
