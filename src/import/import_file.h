#pragma once
// Importing the pictures of one export back into its data file: the
// viewer's load, detection and directory, every manifest row read and
// matched, the records changed in place or their tables rebuilt, the result
// verified as the viewer would read it, and only then written.
#include <csignal>

#include "system/console.h"
#include "system/file_system.h"
#include "import/import_options.h"

namespace glymr {

struct ImportWorld {
    const Console& out;     // what changes, and the summary
    const Console& errors;    // standard error
    const Console& warnings;  // standard error, unless --quiet
    FileSystem& fs;
    // Set by a stop signal (system/stop_signals.h): the import ends before
    // its next row, or between two pieces of a file it writes.
    const volatile std::sig_atomic_t* stop = nullptr;
};

// 0 when the new file was written (with --dry-run: when it could be, or
// when nothing changed in place); -1 after saying why not, nothing written.
int import_file(const ImportOptions& options, const ImportWorld& world);

}  // namespace glymr
