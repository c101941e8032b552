#pragma once
// The glymr-export program: the command line in, the exit status out.
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "system/file_system.h"
#include "export/progress_bar.h"

namespace glymr {

inline constexpr int EXPORT_ALL_WRITTEN = 0;
inline constexpr int EXPORT_SOME_FAILED = 1;
inline constexpr int EXPORT_BAD_COMMAND_LINE = 2;

struct ExportStreams {
    std::ostream& out;
    std::ostream& errors;
    // Whether `errors` is a terminal, which a progress bar needs.
    bool errors_on_terminal = false;
    ProgressBar::Clock now = std::chrono::steady_clock::now;
    // The flag a stop signal sets (export/stop_signals.h), or nullptr.
    const volatile std::sig_atomic_t* stop = nullptr;
};

// Exports every file named in `args` (the arguments after the program's
// name). A file that fails is reported and the others still exported. A
// stop signal ends the run after the picture being written, with 128 + its
// number. Standard output that cannot be written is a failure too.
int run_export(const std::vector<std::string>& args, const ExportStreams& streams, FileSystem& fs);

}  // namespace glymr
