#pragma once
// Putting the new data file in place: complete or not at all, never through
// a planted link, and never over a file the user did not give up.
#include <cstdint>
#include <string>
#include <vector>

#include "import/import_options.h"

namespace glymr {

// Writes `bytes` to --out, or over `data_path` after its old bytes
// `old_bytes` went to DATAFILE.bak. Empty when written; otherwise what
// failed, with the data file untouched.
std::string write_result(const ImportOptions& options, const std::string& data_path,
                         const std::vector<std::uint8_t>& old_bytes, const std::vector<std::uint8_t>& bytes);

}  // namespace glymr
