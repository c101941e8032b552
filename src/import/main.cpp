// The glymr-import program: edited pictures of an export back into the data file.
#include <iostream>
#include <string>
#include <vector>

#include "import/import_run.h"
#include "system/stop_signals.h"

int main(int argc, char** argv)
{
    // A program can be started with no argv[0] at all; that is no argument either.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    glymr::PosixFileSystem fs;
    return glymr::run_import(args, glymr::ImportStreams{std::cout, std::cerr, &glymr::catch_stop_signals()}, fs);
}
