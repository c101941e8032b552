/*
 * Builds the version line as text for the caller to print, but writes error lines straight to the
 * console it is given; a usage error is a program error followed by the hint.
 */
#include "data/command_line.h"

#include "glymr_version.h"

namespace glymr {

std::string version_line(std::string_view program)
{
    return std::string(program) + " (Glymmer) " + std::string(PROGRAM_VERSION) + "\n";
}

void say_program_error(const Console& errors, std::string_view program, std::string_view message)
{
    errors.say(std::string(program) + ": " + std::string(message) + "\n");
}

void say_usage_error(const Console& errors, std::string_view program, std::string_view problem)
{
    say_program_error(errors, program, problem);
    errors.say("Try '" + std::string(program) + " --help'.\n");
}

}  // namespace glymr
