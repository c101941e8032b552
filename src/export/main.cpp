// The glymr-export program: every sprite of the named data files as a
// picture of its own.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "export/export_run.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    glymr::PosixFileSystem fs;
    const glymr::ExportStreams streams{std::cout, std::cerr, isatty(STDERR_FILENO) == 1};
    return glymr::run_export(args, streams, fs);
}
