// The glymr-import program: edited pictures of an export back into the data file.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "import/import_run.h"

int main(int argc, char** argv)
{
    // Past a file size limit a write fails and is reported, rather than the
    // signal ending the program with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A program can be started with no argv[0] at all; that is no argument either.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    glymr::PosixFileSystem fs;
    return glymr::run_import(args, glymr::ImportStreams{std::cout, std::cerr}, fs);
}
