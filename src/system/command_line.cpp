#include "system/command_line.h"

#include "glymr_version.h"

namespace glymr {

std::string version_line(std::string_view program)
{
    return std::string(program) + " (Glymmer) " + std::string(PROGRAM_VERSION) + "\n";
}

std::string walk_command_line(const std::vector<std::string>& args, const CommandLineGrammar& grammar)
{
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || arg.size() < 2 || arg[0] != '-') {
            if (std::string problem = grammar.operand(arg); !problem.empty()) return problem;
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (grammar.flag(arg)) continue;
        const std::size_t equals = arg.find('=');
        const std::string option = arg.substr(0, equals);
        if (!grammar.takes_value(option)) return "unknown option '" + arg + "'";
        std::string value;
        if (equals != std::string::npos)
            value = arg.substr(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return option + " needs a value";
        if (std::string problem = grammar.value(option, value); !problem.empty()) return problem;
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

}  // namespace glymr
