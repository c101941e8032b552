#include "app/startup.h"

#include <memory>

#include "app/help_text.h"
#include "app/viewer.h"
#include "data/directory.h"
#include "data/file_name.h"
#include "data/format.h"

namespace glymr {

namespace {

// The exit status of a failed load, -1 as the process reports it.
constexpr int EXIT_LOAD_FAILED = 255;
constexpr int EXIT_NO_FILE_NAME = 1;

}  // namespace

int run_startup(std::vector<std::string> args, const StartupWorld& world)
{
    const Console& console = world.console;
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
    if (args.size() >= 2) {
        args[1] = upper_case(args[1]);
        if (args[1].size() > MAX_SNAPSHOT_BASE)
            console.say(BASE_TOO_LONG);
        else
            snapshot_base = args[1];
    }
    console.say(KEY_HELP);
    console.say(TIPS);

    const Detection detection = detect_format(args[0], path, image, console, world.fs);
    auto directory = std::make_unique<ImageDirectory>();
    build_image_directory(image, detection.kind, *directory, console);

    ViewState state;
    state.origin_x = detection.origin_x;
    state.origin_y = detection.origin_y;
    auto screen = std::make_unique<ScreenBuffer>();
    const Viewer viewer{image, *directory, detection.kind, state, *screen, world.display, console, typed_name};
    if (view_loop(snapshot_base, viewer) != 0) return EXIT_LOAD_FAILED;
    return 0;
}

}  // namespace glymr
