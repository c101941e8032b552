// The glymr-export program: every sprite of the named data files as a
// picture of its own.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "system/stop_signals.h"

int main(int argc, char** argv)
{
    // A program can be started with no argv[0] at all; that is no argument either.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    glymr::PosixFileSystem fs;
    const glymr::ExportStreams streams{.out = std::cout,
                                       .errors = std::cerr,
                                       .errors_on_terminal = isatty(STDERR_FILENO) == 1,
                                       .stop = &glymr::catch_stop_signals()};
    return glymr::run_export(args, streams, fs);
}
