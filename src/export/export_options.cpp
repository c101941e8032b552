/*
 * Turns the program's arguments into an ExportOptions. parse_export_args describes the command
 * line to walk_command_line through three callbacks, for files, bare options and options with a
 * value, and each stores straight into the caller's options. Rules that join several options are
 * checked only after the walk, so the order of the arguments does not matter to them. A problem
 * travels as a sentence in the returned string, and an empty string means success.
 */
#include "export/export_options.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "system/command_line.h"

namespace glymr {

namespace {

// Takes the value of one option and stores it; empty, or what is wrong.
std::string take_value(std::string_view option, std::string_view value, ExportOptions& options)
{
    if (option == "--palette") {
        if (value.empty()) return "--palette needs a name or a palette file";
        options.palette = value;
    } else if (option == "--format") {
        if (value == "png")
            options.format = PictureFormat::png;
        else if (value == "bmp")
            options.format = PictureFormat::bmp;
        else
            return "unknown format '" + std::string(value) + "' (png or bmp)";
    } else if (option == "--background") {
        // The test is for a number being there at all, so index 0 is accepted. The range 0..255 is
        // also what lets the cast below keep the value whole.
        const auto index = whole_number(value, 0, 255);
        if (!index) return "--background needs a palette index 0..255";
        options.background = static_cast<std::uint8_t>(*index);
    } else if (option == "--scale") {
        const auto scale = whole_number(value, 1, MAX_SCALE);
        if (!scale) return "--scale needs a whole number 1.." + std::to_string(MAX_SCALE);
        options.scale = static_cast<std::int32_t>(*scale);
    } else if (option == "--max-pixels") {
        const auto pixels = whole_number(value, 1, std::numeric_limits<std::int64_t>::max());
        if (!pixels) return "--max-pixels needs a whole number of at least 1";
        options.max_pixels = *pixels;
    } else if (option == "--jobs") {
        // The range starts at 1 because 0, the default of the field, already means one per core.
        const auto jobs = whole_number(value, 1, MAX_JOBS);
        if (!jobs) return "-j needs a whole number 1.." + std::to_string(MAX_JOBS);
        options.jobs = *jobs;
    } else if (option == "--out") {
        if (value.empty()) return "--out needs a folder";
        options.out = value;
    } else if (option == "--gif") {
        // Reached only when ranges follow --gif; the bare form goes to set_flag and leaves
        // gif_ranges empty, which selects every picture. A problem in the ranges is handed on as
        // it is.
        options.gif = true;
        return parse_index_ranges(value, options.gif_ranges);
    } else if (option == "--delay") {
        const auto delay = whole_number(value, 1, MAX_DELAY);
        if (!delay) return "--delay needs a whole number of milliseconds 1.." + std::to_string(MAX_DELAY);
        // A GIF's frames last whole hundredths of a second, one at least.
        options.delay = animation_delay(*delay);
    }
    // An option without a branch above also ends here as a success, so a new option that takes a
    // value does nothing until it gets a branch.
    return "";
}

// Sets what an option without a value asks for.
void set_flag(std::string_view option, ExportOptions& options)
{
    if (option == "--force")
        options.force = true;
    else if (option == "--recursive")
        options.recursive = true;
    else if (option == "--quiet")
        options.quiet = true;
    else if (option == "--verbose")
        options.verbose = true;
    else if (option == "--scan")
        options.scan = true;
    else if (option == "--sheet")
        options.sheet = true;
    else if (option == "--checkerboard")
        options.checkerboard = true;
    else if (option == "--aligned")
        options.aligned = true;
    else if (option == "--gif")
        options.gif = true;
    else if (option == "--help")
        options.help = true;
    else if (option == "--version")
        options.version = true;
}

}  // namespace

// Values are stored while the walk runs and are not taken back, so after a problem the options may
// be half filled.
std::string parse_export_args(const std::vector<std::string>& args, ExportOptions& options)
{
    // The callbacks hold `options` by reference, which suits a grammar used only within this call.
    // A file name is taken unchecked.
    const CommandLineGrammar grammar{
        EXPORT_OPTIONS,
        [&](const std::string& file) {
            options.files.push_back(file);
            return std::string();
        },
        [&](std::string_view option) { set_flag(option, options); },
        [&](std::string_view option, const std::string& value) { return take_value(option, value, options); },
    };
    if (std::string problem = walk_command_line(args, grammar); !problem.empty()) return problem;
    // Help and version need no data file, so they leave before the checks below; a problem from
    // the walk still comes first.
    if (options.help || options.version) return "";
    if (options.files.empty()) return "no data file named";
    if (options.checkerboard && !options.sheet) return "--checkerboard is for the sheet: add --sheet";
    // Tests whether a delay was given, not its size: the field stays empty without --delay, so
    // even "--delay 100", the default, is refused here.
    if (options.delay && !options.sheet && !options.gif) return "--delay is for --gif and --sheet: add either";
    return "";
}

// All three conditions must hold: "--out pics a.dat" gives followed, while a second file or
// --recursive gives refused.
FolderLink output_folder_link(const ExportOptions& options)
{
    return !options.out.empty() && options.files.size() == 1 && !options.recursive ? FolderLink::followed
                                                                                   : FolderLink::refused;
}

}  // namespace glymr
