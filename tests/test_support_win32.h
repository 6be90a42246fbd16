// What only the Windows tests need of their support.
#pragma once

#include <string>
#include <vector>

#include "test_support.h"

// run_chtconv gives the console bytes with LF line ends, as the other
// systems write them; this gives them as written, with the CR LF that
// Windows puts in a pipe or a file.
RunResult run_chtconv_as_written(const std::string& directory, const std::vector<std::string>& arguments,
                                 const LocaleSettings& settings = {});
