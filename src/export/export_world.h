#pragma once
// The whole-run objects of an export, created by its entry and handed to
// every file's export.
#include <csignal>

#include "export/progress_bar.h"
#include "palette/palette_file.h"
#include "system/console.h"
#include "system/file_system.h"

namespace glymr {

struct ExportWorld {
    const Console& out;     // the summary line of every file
    const Console& errors;  // standard error
    const Console& warnings;  // standard error too, unless --quiet
    FileSystem& fs;
    ProgressBar& progress;
    const PaletteChoice* palette;  // --palette, or nullptr for the one the file's kind selects
    // Set to a signal's number when the run is to stop (system/stop_signals.h);
    // nullptr when nothing can stop it.
    const volatile std::sig_atomic_t* stop = nullptr;
};

// Whether a stop signal has come.
inline bool stop_asked(const ExportWorld& world) { return world.stop != nullptr && *world.stop != 0; }

}  // namespace glymr
