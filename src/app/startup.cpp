#include "app/startup.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/help_text.h"
#include "app/viewer.h"
#include "data/command_line.h"
#include "data/directory.h"
#include "data/file_name.h"
#include "data/format.h"

namespace glymr {

namespace {

// The exit status of a failed load, -1 as the process reports it.
constexpr int EXIT_LOAD_FAILED = 255;
constexpr int EXIT_NO_FILE_NAME = 1;

constexpr std::string_view PALETTE_OPTION = "--palette=";

bool is_palette_option(const std::string& arg) { return arg.starts_with(PALETTE_OPTION); }

// What a --palette= argument in second or third place names (the later one
// wins), or nothing without one.
std::optional<std::string> palette_argument(const std::vector<std::string>& args)
{
    std::optional<std::string> named;
    for (std::size_t i = 1; i < std::min<std::size_t>(args.size(), 3); ++i)
        if (is_palette_option(args[i])) named = args[i].substr(PALETTE_OPTION.size());
    return named;
}

// What --help, -h or --version as the first argument asks for; nothing for
// any other argument, nor for those when something goes by that name.
std::optional<std::string> answer_to_option(const std::string& first)
{
    if (first != "--help" && first != "-h" && first != "--version") return std::nullopt;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(resolve_file_name(first), error);
    if (std::filesystem::exists(status)) return std::nullopt;
    return first == "--version" ? version_line("glymr") : std::string(COMMAND_LINE_HELP);
}

// A snapshot base names a file in the current folder: no longer than the old
// system allowed, and with no folder in it.
bool usable_snapshot_base(const std::string& base)
{
    return base.size() <= MAX_SNAPSHOT_BASE && base.find_first_of("/\\") == std::string::npos;
}

}  // namespace

int run_startup(std::vector<std::string> args, const StartupWorld& world)
{
    const Console& console = world.console;
    if (!args.empty()) {
        if (const auto answer = answer_to_option(args[0])) {
            console.say(*answer);
            return 0;
        }
    }
    console.say(BANNER);
    if (args.empty()) {
        console.say(USAGE);
        return EXIT_NO_FILE_NAME;
    }

    // Messages and the name tests see the upper-cased name, as on the old
    // system; the file itself is found the way its case-blind file system did.
    const std::string typed_name = args[0];
    const std::string path = resolve_file_name(typed_name);
    args[0] = upper_case(args[0]);
    FileImage image;
    if (load_file_image(path, args[0], image, console, world.fs) != 0) return EXIT_LOAD_FAILED;

    std::string snapshot_base(DEFAULT_SNAPSHOT_BASE);
    if (args.size() >= 2 && !is_palette_option(args[1])) {
        args[1] = upper_case(args[1]);
        if (!usable_snapshot_base(args[1]))
            console.say(BASE_TOO_LONG);
        else
            snapshot_base = args[1];
    }
    // A palette that cannot be used ends the run as a file that cannot be
    // loaded does: the user asked for those colours, and the message would
    // scroll away behind the help texts.
    const std::optional<std::string> palette_named = palette_argument(args);
    PaletteChoice palette;
    if (palette_named) {
        if (const std::string problem = choose_palette(*palette_named, world.fs, palette); !problem.empty()) {
            console.say("Unable to use palette " + problem + "\n");
            return EXIT_LOAD_FAILED;
        }
    }
    console.say(KEY_HELP);
    console.say(TIPS);

    const Detection detection = detect_format(args[0], path, image, console, world.fs);
    auto directory = std::make_unique<ImageDirectory>();
    // Standard output stays as it would be; the stop is told beside it.
    const DirectoryWork work = build_image_directory(image, detection.kind, *directory, console);
    if (work.stopped()) world.errors.say(directory_stop_message(work) + "\n");

    ViewState state;
    state.origin_x = detection.origin_x;
    state.origin_y = detection.origin_y;
    auto screen = std::make_unique<ScreenBuffer>();
    const Viewer viewer{image,   *directory, detection.kind, state, *screen, world.display, console, typed_name,
                        palette_named ? &palette : nullptr};
    if (view_loop(snapshot_base, viewer) != 0) return EXIT_LOAD_FAILED;
    return 0;
}

}  // namespace glymr
