/*
 * Works from one table of options in two directions: it lays the table out as usage text, and it
 * matches arguments against it, handing each to the grammar's handlers in the order given. The
 * walk stops at the first problem and returns it as text without printing; what the handlers took
 * before that stays taken. The remaining functions read a number out of a value or put a finished
 * message on the Console.
 */
#include "system/command_line.h"

#include <algorithm>
#include <charconv>

#include "glymr_version.h"

namespace glymr {

std::optional<std::int64_t> whole_number(std::string_view text, std::int64_t lowest, std::int64_t highest)
{
    std::int64_t value = 0;
    // Parsing stops at the first character that is no digit, so "12x" leaves `end` short of the
    // text's end and is refused; an empty text or one too large for 64 bits sets `error`.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

namespace {

// The row of the table that `text` names, among those that take a value or
// among those that may stand alone; null when there is none.
const CommandLineOption* find_option(std::span<const CommandLineOption> options, std::string_view text,
                                     bool with_value)
{
    for (const CommandLineOption& option : options) {
        // An empty alias means there is none, so it must not match an empty text.
        const bool named = option.name == text || (!option.alias.empty() && option.alias == text);
        if (named && (with_value ? option.takes_value() : option.may_stand_alone())) return &option;
    }
    return nullptr;
}

}  // namespace

std::string usage_text(const CommandLine& command_line)
{
    const std::string indent(command_line.help_column, ' ');
    std::string text(command_line.head);
    for (const CommandLineOption& option : command_line.options) {
        std::string line = "  ";
        line += option.name;
        if (option.value_follows)
            line.append(" [").append(option.placeholder).append("]");
        else if (option.takes_value())
            line.append(" ").append(option.placeholder);
        // A name too wide for the column still stands apart from its help.
        line.resize(std::max(command_line.help_column, line.size() + 2), ' ');
        std::string_view help = option.help;
        // Each pass ends one line: help "a\nb" puts "a" beside the name and "b" below it after the
        // indent.
        for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
            text += line + std::string(help.substr(0, end)) + "\n";
            line = indent;
            help.remove_prefix(end + 1);
        }
        text += line + std::string(help) + "\n";
    }
    return text;
}

std::string version_line(std::string_view program)
{
    return std::string(program) + " (Glymmer) " + std::string(PROGRAM_VERSION) + "\n";
}

std::string walk_command_line(const std::vector<std::string>& args, const CommandLineGrammar& grammar)
{
    // Without operands there is nothing for "--" to end and nothing for "-" to name.
    const std::size_t shortest_option = grammar.takes_operands ? 2 : 1;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument is below either limit, so it goes to the operand handler.
        if (options_ended || arg.size() < shortest_option || arg[0] != '-') {
            if (std::string problem = grammar.operand(arg); !problem.empty()) return problem;
            continue;
        }
        if (arg == "--" && grammar.takes_operands) {
            options_ended = true;
            continue;
        }
        // The whole argument is compared, so "--out=DIR" finds no row here and is split further
        // down.
        if (const CommandLineOption* alone = find_option(grammar.options, arg, false)) {
            if (alone->value_follows && i + 1 < args.size() && alone->value_follows(args[i + 1])) {
                if (std::string problem = grammar.value(alone->name, args[++i]); !problem.empty()) return problem;
            } else {
                // The handler gets the row's name, not what was typed: "-h" arrives as "--help".
                grammar.flag(alone->name);
            }
            continue;
        }
        // Only the first '=' splits: "--out=a=b" has the value "a=b", and "--out=" an empty one.
        // Without any '=', the substring is the whole argument.
        const std::size_t equals = arg.find('=');
        const std::string option = arg.substr(0, equals);
        const CommandLineOption* valued = find_option(grammar.options, option, true);
        if (!valued) return "unknown option '" + arg + "'";
        std::string value;
        // The next argument is taken whatever it looks like, even one that begins with '-'.
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return option + " needs a value";
        if (std::string problem = grammar.value(valued->name, value); !problem.empty()) return problem;
    }
    return "";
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

bool output_reached(std::ostream& out, const Console& errors, std::string_view program)
{
    // Buffered bytes may fail only when flushed, so the state is tested afterwards; it also still
    // holds any earlier failure.
    out.flush();
    if (out) return true;
    say_program_error(errors, program, "cannot write to standard output");
    return false;
}

}  // namespace glymr
