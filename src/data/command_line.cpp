#include "data/command_line.h"

#include "glymr_version.h"

namespace glymr {

std::string version_line(std::string_view program)
{
    return std::string(program) + " (Glymmer) " + std::string(PROGRAM_VERSION) + "\n";
}

void say_usage_error(const Console& errors, std::string_view program, std::string_view problem)
{
    errors.say(std::string(program) + ": " + std::string(problem) + "\nTry '" + std::string(program) + " --help'.\n");
}

}  // namespace glymr
