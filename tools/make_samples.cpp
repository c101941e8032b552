// The glymr-samples program: the sample data files, so that the viewer has
// something to show without any game's files.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "sample_command.h"
#include "system/stop_signals.h"

int main(int argc, char** argv)
{
    // A program can be started with no argv[0] at all; that is no argument either.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const glymr::Console errors{std::cerr};
    try {
        return glymr::samples::run_samples(args, glymr::Console{std::cout}, errors, &glymr::catch_stop_signals());
    } catch (const std::exception& error) {
        errors.say("glymr-samples: " + std::string(error.what()) + "\n");
        return glymr::samples::SAMPLES_NOT_WRITTEN;
    }
}
