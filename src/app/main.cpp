// The glymr program: the command line in, the exit status out.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/startup.h"

int main(int argc, char** argv)
{
    // Past a file size limit a write fails with EFBIG, which the snapshot
    // reports like any failed write, instead of the signal ending the viewer.
    std::signal(SIGXFSZ, SIG_IGN);
    // A program can be started with no argv[0] at all; that is no argument either.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return glymr::run_program(args, std::cout, std::cerr, isatty(STDOUT_FILENO) != 0);
}
