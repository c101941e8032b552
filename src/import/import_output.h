#pragma once
// Putting the new data file in place: complete or not at all, never through
// a planted link, and never over a file the user did not give up. With
// --in-place the file stays the file it was: its mode and (where this user
// may give it) its owner go to the new file and the backup, and a data file
// reached through a symbolic link is replaced where the link points, so
// that whatever reads through the link sees the change.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "import/import_options.h"

namespace glymr {

struct ImportWrite {
    std::string problem;       // empty once written; otherwise what failed, the data file untouched
    bool interrupted = false;  // a stop signal ended the write before the new file was in place
    std::string written;       // what the summary names as written
    // What the user should know of the files written: another hard link
    // that keeps the old bytes, an owner that could not be kept, temporary
    // files an earlier run left.
    std::vector<std::string> notes;
};

// Writes `bytes` to --out, or over `data_path` after its old bytes
// `old_bytes` went to a new backup beside the name given (also when that is
// a link): DATAFILE.bak the first time, then DATAFILE.bak.2, .bak.3, ...;
// no backup is ever replaced. `stopped` is asked between two pieces of a file (and before
// each file): once it says a stop signal came, the file being written is
// not, nor anything after it.
ImportWrite write_result(const ImportOptions& options, const std::string& data_path,
                         const std::vector<std::uint8_t>& old_bytes, const std::vector<std::uint8_t>& bytes,
                         const std::function<bool()>& stopped);

}  // namespace glymr
