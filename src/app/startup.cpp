#include "app/startup.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/help_text.h"
#include "app/viewer_options.h"
#include "system/command_line.h"
#include "system/file_name.h"

namespace glymr {

namespace {

// The exit status of a failed load, -1 as the process reports it.
constexpr int EXIT_LOAD_FAILED = 255;
constexpr int EXIT_NO_FILE_NAME = 1;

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
    if (first != HELP_OPTION && first != SHORT_HELP_OPTION && first != VERSION_OPTION) return std::nullopt;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(resolve_file_name(first), error);
    if (std::filesystem::exists(status)) return std::nullopt;
    return first == VERSION_OPTION ? version_line("glymr") : std::string(COMMAND_LINE_HELP);
}

// A snapshot base names a file in the current folder: no longer than the old
// system allowed, and with no folder in it.
bool usable_snapshot_base(const std::string& base)
{
    return base.size() <= MAX_SNAPSHOT_BASE && base.find_first_of("/\\") == std::string::npos;
}

}  // namespace

bool prepare_viewing(std::vector<std::string> args, const StartupWorld& world, ViewerSession& session,
                     int& exit_status)
{
    const Console& console = world.console;
    if (!args.empty()) {
        if (const auto answer = answer_to_option(args[0])) {
            console.say(*answer);
            exit_status = 0;
            return false;
        }
    }
    console.say(BANNER);
    if (args.empty()) {
        console.say(USAGE);
        exit_status = EXIT_NO_FILE_NAME;
        return false;
    }

    exit_status = EXIT_LOAD_FAILED;
    session.snapshot_base = DEFAULT_SNAPSHOT_BASE;
    // Between loading and detection: the snapshot base, the palette and the
    // help texts, as the old program gave them.
    const auto after_load = [&] {
        if (args.size() >= 2 && !is_palette_option(args[1])) {
            args[1] = upper_case(args[1]);
            if (!usable_snapshot_base(args[1]))
                console.say(BASE_TOO_LONG);
            else
                session.snapshot_base = args[1];
        }
        // A palette that cannot be used ends the run as a file that cannot be
        // loaded does: the user asked for those colours, and the message would
        // scroll away behind the help texts.
        const std::optional<std::string> palette_named = palette_argument(args);
        session.palette_chosen = palette_named.has_value();
        if (palette_named) {
            if (const std::string problem = choose_palette(*palette_named, world.fs, session.palette);
                !problem.empty()) {
                console.say("Unable to use palette " + problem + "\n");
                return false;
            }
        }
        console.say(KEY_HELP);
        console.say(TIPS);
        return true;
    };
    // Messages and the name tests see the upper-cased name, as on the old
    // system; the file itself is found the way its case-blind file system did.
    if (!open_data_file(args[0], upper_case(args[0]), console, world.fs, session.file, after_load)) return false;
    // Standard output stays as it would be; the stop is told beside it.
    if (session.file.work.stopped()) world.errors.say(directory_stop_message(session.file.work) + "\n");
    session.state.origin_x = session.file.detection.origin_x;
    session.state.origin_y = session.file.detection.origin_y;
    return true;
}

Viewer viewer_of(ViewerSession& session, Display& display, const Console& console)
{
    DataFile& file = session.file;
    return Viewer{file.image,    *file.directory, file.detection.kind, session.state, *session.screen, display,
                  console,       file.typed,      session.palette_chosen ? &session.palette : nullptr};
}

int run_startup(std::vector<std::string> args, const StartupWorld& world)
{
    ViewerSession session;
    int exit_status = 0;
    if (!prepare_viewing(std::move(args), world, session, exit_status)) return exit_status;
    if (view_loop(session.snapshot_base, viewer_of(session, world.display, world.console)) != 0)
        return EXIT_LOAD_FAILED;
    return 0;
}

}  // namespace glymr
