#pragma once
// The glymr-import program: the command line in, the exit status out.
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "system/file_system.h"

namespace glymr {

inline constexpr int IMPORT_WRITTEN = 0;
inline constexpr int IMPORT_FAILED = 1;
inline constexpr int IMPORT_BAD_COMMAND_LINE = 2;

struct ImportStreams {
    std::ostream& out;
    std::ostream& errors;
    // Set to a signal's number when the run is to stop (system/stop_signals.h);
    // the run then ends with 128 + that number.
    const volatile std::sig_atomic_t* stop = nullptr;
};

int run_import(const std::vector<std::string>& args, const ImportStreams& streams, FileSystem& fs);

}  // namespace glymr
