#pragma once
// The glymr-samples program: its command line in, the sample files written
// into a folder, the exit status out.
#include <csignal>
#include <string>
#include <string_view>
#include <vector>

#include "system/command_line.h"
#include "system/console.h"

namespace glymr::samples {

inline constexpr std::string_view SAMPLES_PROGRAM = "glymr-samples";

inline constexpr CommandLineOption SAMPLES_OPTIONS[] = {
    {"--out", "DIR",
     "folder to write them into, made if missing (default: the\n"
     "current folder)"},
    {"--force", "", "replace sample files that exist already"},
    HELP_OPTION_ROW,
    VERSION_OPTION_ROW,
};

inline constexpr CommandLine SAMPLES_COMMAND_LINE{
    .head =
        "Usage: glymr-samples [--out DIR] [--force] [--help] [--version]\n"
        "Writes the sample data files, one of every kind the viewer recognises:\n"
        "FIGHTER.WC1, CAPSHIP.WC2, COCKPIT.WC1, SHIPS.PAK, SPRITES.SHP and CHUNKS.IFF.\n"
        "\n",
    .options = SAMPLES_OPTIONS,
    .help_column = 14,
};

inline constexpr int SAMPLES_WRITTEN = 0;
inline constexpr int SAMPLES_NOT_WRITTEN = 1;
inline constexpr int SAMPLES_BAD_COMMAND_LINE = 2;

// Runs the program on `args` (the arguments after its name). Nothing is
// written when any of the files exists already, unless --force. A stop
// signal (`stop`, system/stop_signals.h) ends the run between two files,
// with 128 + the signal's number.
int run_samples(const std::vector<std::string>& args, const Console& out, const Console& errors,
                const volatile std::sig_atomic_t* stop = nullptr);

}  // namespace glymr::samples
