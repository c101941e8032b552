#pragma once
// What the companion programs say about their own command line: the table of
// their options, the usage text it gives, the walk over the arguments, the
// version line and the short answer to a command line they do not understand.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/console.h"

namespace glymr {

// One row of a program's table of options: what its usage text shows and
// what its parse takes. A name may stand in several rows, one for each kind
// of value it takes.
struct CommandLineOption {
    std::string_view name;         // "--out"
    std::string_view placeholder;  // what the value is called ("DIR"); empty: the option takes none
    std::string_view help;         // one or more lines, a line end between them
    std::string_view alias = {};   // taken as the name too, but not shown ("-h" for "--help")
    // Set for an option whose value may be left out (shown as "[RANGES]"):
    // whether the argument after the option is its value. Given with '=',
    // the value is always taken.
    bool (*value_follows)(std::string_view next) = nullptr;

    constexpr bool takes_value() const { return !placeholder.empty(); }
    constexpr bool may_stand_alone() const { return placeholder.empty() || value_follows != nullptr; }
};

// The two options every companion program takes, last in its table.
inline constexpr CommandLineOption HELP_OPTION_ROW{"--help", "", "show this text", "-h"};
inline constexpr CommandLineOption VERSION_OPTION_ROW{"--version", "", "show the version"};

// A program's command line as its usage text gives it.
struct CommandLine {
    std::string_view head;  // the lines above the options, the blank line included
    std::span<const CommandLineOption> options;
    std::size_t help_column;  // where every line of help text begins
};

// The head, then every option with its placeholder and the lines of its help.
std::string usage_text(const CommandLine& command_line);

// How a companion program's arguments are told apart. Each handler gives
// empty when it took what it was handed, otherwise what is wrong with it.
struct CommandLineGrammar {
    std::span<const CommandLineOption> options;
    // Every argument that is not an option, and every one after "--".
    std::function<std::string(const std::string& operand)> operand;
    // An option of the table given without a value, by its name.
    std::function<void(std::string_view option)> flag;
    // An option of the table that takes a value, by its name, with the value
    // given as --name=value or --name value.
    std::function<std::string(std::string_view option, const std::string& value)> value;
    // false: the program takes no operands, so "--" ends nothing and every
    // argument that begins with '-' is an option ("-" and "--" unknown ones);
    // the operand handler only says what is wrong with any other argument.
    bool takes_operands = true;
};

// Hands every argument to the grammar in turn. Empty when all were taken,
// otherwise the first thing wrong: an unknown option, an option without its
// value, or what a handler said.
std::string walk_command_line(const std::vector<std::string>& args, const CommandLineGrammar& grammar);

// An option's value as a whole number in [lowest, highest], written in
// decimal and nothing else; empty otherwise.
std::optional<std::int64_t> whole_number(std::string_view text, std::int64_t lowest, std::int64_t highest);

// "glymr-export (Glymmer) 4.0" and a line end: all that --version prints.
std::string version_line(std::string_view program);

// "PROGRAM: MESSAGE" on a line of its own.
void say_program_error(const Console& errors, std::string_view program, std::string_view message);

// "PROGRAM: PROBLEM", then "Try 'PROGRAM --help'.", each on a line of its own.
void say_usage_error(const Console& errors, std::string_view program, std::string_view problem);

// Whether all that was said on standard output `out` reached it. When some
// was lost (a full disk, a closed pipe) says "PROGRAM: cannot write to
// standard output", as command-line tools report it, and the run fails.
bool output_reached(std::ostream& out, const Console& errors, std::string_view program);

}  // namespace glymr
