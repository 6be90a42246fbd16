// The formats library's own version, apart from the program's.
//
// The macros give the version of the headers a program was compiled with,
// library_version() that of the library it runs with; a program linked
// against the shared library can compare the two.  A release that keeps
// the interface raises the minor version (names added) or the patch
// version (faults mended); one that breaks programs linked against the
// shared library raises the major version, the shared library's SOVERSION
// and the inline namespace below together.
//
// How the interface keeps its binary form within a major version:
//
// - Every name of the library lies in the inline namespace chtconv::v1,
//   which callers never spell: a program built against version 1 links
//   only with a library of version 1, and version 2 can sit beside it.
// - A record type keeps its members, their order and its size; a new field
//   comes in a new type.
// - RecordHandler keeps its virtual functions, in their order.  A new
//   callback comes as a new handler class derived from it (a handler for
//   version 1.1, say, with the new virtual function after the old ones),
//   which the readers take through a new constructor; a handler written
//   for 1.0 goes on as it was.  The C interface (chtconv.h) passes its
//   callbacks in a structure whose first member is its own size, so that
//   a callback added at its end is seen only by callers that know of it.
// - New functions and enumerators are added, never changed: the finding
//   kinds keep their numbers.
#pragma once

#include "chtconv/api.h"

#define CHTCONV_VERSION_MAJOR 1
#define CHTCONV_VERSION_MINOR 0
#define CHTCONV_VERSION_PATCH 0

#ifdef __cplusplus
namespace chtconv {
inline namespace v1 {

struct LibraryVersion {
  int major = 0;
  int minor = 0;
  int patch = 0;
};

// The version of the library the program runs with.
[[nodiscard]] CHTCONV_API LibraryVersion library_version();

}  // namespace v1
}  // namespace chtconv
#endif
