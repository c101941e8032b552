#pragma once
// What the companion programs say about their own command line: the version
// line and the short answer to a command line they do not understand.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/console.h"

namespace glymr {

// How a companion program's options are told apart. Each handler gives
// empty when it took what it was handed, otherwise what is wrong with it.
struct CommandLineGrammar {
    // Every argument that is not an option, and every one after "--".
    std::function<std::string(const std::string& operand)> operand;
    // An option without a value: false when it is none the program knows.
    std::function<bool(std::string_view option)> flag;
    // Whether an option takes a value, given as --name=value or --name value.
    std::function<bool(std::string_view option)> takes_value;
    std::function<std::string(std::string_view option, const std::string& value)> value;
};

// Hands every argument to the grammar in turn. Empty when all were taken,
// otherwise the first thing wrong: an unknown option, an option without its
// value, or what a handler said.
std::string walk_command_line(const std::vector<std::string>& args, const CommandLineGrammar& grammar);

// "glymr-export (Glymmer) 4.0" and a line end: all that --version prints.
std::string version_line(std::string_view program);

// "PROGRAM: MESSAGE" on a line of its own.
void say_program_error(const Console& errors, std::string_view program, std::string_view message);

// "PROGRAM: PROBLEM", then "Try 'PROGRAM --help'.", each on a line of its own.
void say_usage_error(const Console& errors, std::string_view program, std::string_view problem);

}  // namespace glymr
