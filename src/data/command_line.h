#pragma once
// What the companion programs say about their own command line: the version
// line and the short answer to a command line they do not understand.
#include <string>
#include <string_view>

#include "data/console.h"

namespace glymr {

// "glymr-export (Glymmer) 4.0" and a line end: all that --version prints.
std::string version_line(std::string_view program);

// "PROGRAM: MESSAGE" on a line of its own.
void say_program_error(const Console& errors, std::string_view program, std::string_view message);

// "PROGRAM: PROBLEM", then "Try 'PROGRAM --help'.", each on a line of its own.
void say_usage_error(const Console& errors, std::string_view program, std::string_view problem);

}  // namespace glymr
