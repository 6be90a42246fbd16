#include "chtconv/version.h"

namespace chtconv {
inline namespace v1 {

LibraryVersion library_version() { return {CHTCONV_VERSION_MAJOR, CHTCONV_VERSION_MINOR, CHTCONV_VERSION_PATCH}; }

}  // namespace v1
}  // namespace chtconv
