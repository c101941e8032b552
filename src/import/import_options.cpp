#include "import/import_options.h"

#include "system/command_line.h"

namespace glymr {

namespace {

// Sets what an option without a value asks for.
void set_flag(std::string_view option, ImportOptions& options)
{
    if (option == "--in-place")
        options.in_place = true;
    else if (option == "--nearest")
        options.nearest = true;
    else if (option == "--force")
        options.force = true;
    else if (option == "--any-name")
        options.any_name = true;
    else if (option == "--dry-run")
        options.dry_run = true;
    else if (option == "--quiet")
        options.quiet = true;
    else if (option == "--verbose")
        options.verbose = true;
    else if (option == "--help")
        options.help = true;
    else if (option == "--version")
        options.version = true;
}

// Takes the value of an option that has one; empty, or what is wrong.
std::string take_value(std::string_view option, const std::string& value, ImportOptions& options)
{
    if (value.empty()) return std::string(option) + " needs a value";
    if (option == "--transparent") {
        ColourKey key;
        if (std::string problem = parse_colour_key(value, key); !problem.empty()) return problem;
        options.transparency.key = key;
    } else if (option == "--alpha-threshold") {
        const auto threshold = whole_number(value, 1, 255);
        if (!threshold) return "--alpha-threshold takes a whole number from 1 to 255, not '" + value + "'";
        options.transparency.alpha_threshold = static_cast<std::uint8_t>(*threshold);
    } else if (option == "--out") {
        options.out = value;
    } else {
        options.palette = value;
    }
    return "";
}

std::string take_operand(const std::string& arg, ImportOptions& options)
{
    if (options.file.empty()) {
        options.file = arg;
    } else if (options.folder.empty()) {
        options.folder = arg;
    } else {
        return "unexpected argument '" + arg + "'";
    }
    return "";
}

}  // namespace

std::string parse_import_args(const std::vector<std::string>& args, ImportOptions& options)
{
    const CommandLineGrammar grammar{
        IMPORT_OPTIONS,
        [&](const std::string& operand) { return take_operand(operand, options); },
        [&](std::string_view option) { set_flag(option, options); },
        [&](std::string_view option, const std::string& value) { return take_value(option, value, options); },
    };
    if (std::string problem = walk_command_line(args, grammar); !problem.empty()) return problem;
    if (options.help || options.version) return "";
    if (options.file.empty()) return "no data file named";
    if (!options.out.empty() && options.in_place) return "--out and --in-place exclude each other";
    // A dry run writes nothing, so it needs no name for what it would write.
    if (options.out.empty() && !options.in_place && !options.dry_run)
        return "name the result: --out NEWFILE or --in-place";
    return "";
}

}  // namespace glymr
