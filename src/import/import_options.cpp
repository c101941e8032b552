#include "import/import_options.h"

#include <filesystem>
#include <system_error>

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
    } else if (option == "--sheet") {
        options.sheet = value;
    } else if (option == "--gif") {
        options.gif = value;
    } else {
        options.palette = value;
    }
    return "";
}

// Two operands are a data file and its folder, unless the second is a
// regular file too: folders are never data files.
void split_operands(const std::vector<std::string>& operands, ImportOptions& options)
{
    std::error_code ignored;
    if (operands.size() == 2 && !std::filesystem::is_regular_file(operands[1], ignored)) {
        options.files = {operands[0]};
        options.folder = operands[1];
    } else {
        options.files = operands;
    }
    if (!options.files.empty()) options.file = options.files.front();
}

}  // namespace

std::string parse_import_args(const std::vector<std::string>& args, ImportOptions& options)
{
    std::vector<std::string> operands;
    const CommandLineGrammar grammar{
        IMPORT_OPTIONS,
        [&](const std::string& operand) {
            operands.push_back(operand);
            return std::string();
        },
        [&](std::string_view option) { set_flag(option, options); },
        [&](std::string_view option, const std::string& value) { return take_value(option, value, options); },
    };
    if (std::string problem = walk_command_line(args, grammar); !problem.empty()) return problem;
    if (options.help || options.version) return "";
    split_operands(operands, options);
    if (options.file.empty()) return "no data file named";
    if (options.files.size() > 1 && !options.out.empty())
        return "--out names one new file; with several data files, --in-place or --dry-run";
    if (!options.out.empty() && options.in_place) return "--out and --in-place exclude each other";
    if (!options.sheet.empty() && !options.gif.empty()) return "--sheet and --gif exclude each other";
    // The sheet's or the animation's folder is the export's, of one data file.
    if (!options.folder.empty() && (!options.sheet.empty() || !options.gif.empty()))
        return "--sheet and --gif take the pictures from beside the sheet or GIF: no FOLDER with them";
    if (options.files.size() > 1 && (!options.sheet.empty() || !options.gif.empty()))
        return "--sheet and --gif hold the pictures of one data file: name one";
    // A dry run writes nothing, so it needs no name for what it would write.
    if (options.out.empty() && !options.in_place && !options.dry_run)
        return "name the result: --out NEWFILE or --in-place";
    return "";
}

}  // namespace glymr
