// The warnings of an import and the notes of any conversion, on standard
// error after the conversion's own lines.  A warning says where its source
// departs from what the export writes, in the form "NAME:LINE: TEXT" that
// editors and grep jump to; a note says what did not happen, of a whole
// name: "NAME: TEXT".  They change nothing of what the conversion does.
#pragma once

#include <cstdint>
#include <string_view>

#include "convert/findings.h"
#include "convert/texts.h"

// source: the name as it was opened.  False when there was no memory to
// say them.
bool print_warnings(std::string_view source, const Findings& findings);

// name: as it was given or opened.  id: one of the notes.
void print_note(std::string_view name, TextId id);
// A cheat file whose header counts more records than it holds.
void print_fewer_records(std::string_view name, std::uint64_t held, std::uint64_t counted);
