// What marks the functions and classes of the library's interface.
//
// A shared build of the library shows only what is marked CHTCONV_API; all
// else is hidden.  A program that links the shared library on Windows
// defines CHTCONV_SHARED (the CMake package and chtconv.pc do so) so that
// the marked names are imported from the DLL; elsewhere, and for the static
// library, the mark expands to nothing a user sees.
#pragma once

#if defined(CHTCONV_BUILDING_SHARED)
#if defined(_WIN32)
#define CHTCONV_API __declspec(dllexport)
#else
#define CHTCONV_API __attribute__((visibility("default")))
#endif
#elif defined(CHTCONV_SHARED) && defined(_WIN32)
#define CHTCONV_API __declspec(dllimport)
#else
#define CHTCONV_API
#endif
