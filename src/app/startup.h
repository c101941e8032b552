#pragma once
// The program's outer sequence: banner, arguments, loading, help texts,
// detection, the directory, then the viewer.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/viewer.h"
#include "catalog/data_file.h"
#include "system/console.h"
#include "system/file_system.h"
#include "display/display.h"
#include "palette/palette_file.h"
#include "render/screen.h"

namespace glymr {

// Everything the start-up sequence works with besides the arguments.
struct StartupWorld {
    const Console& console;
    const Console& errors;  // standard error: what goes wrong without ending the run
    FileSystem& fs;
    Display& display;
};

// What the start-up leaves for the viewer: the whole-run objects of one file.
struct ViewerSession {
    DataFile file;
    ViewState state;  // with the origin detection chose
    std::unique_ptr<ScreenBuffer> screen = std::make_unique<ScreenBuffer>();
    std::string snapshot_base;
    bool palette_chosen = false;  // the user named `palette` to start with
    PaletteChoice palette;
};

// The start-up up to the viewer: banner, arguments, loading, help texts,
// detection and the directory, into `session`. True when the viewer can
// start; otherwise false with the program's exit status in `exit_status`.
bool prepare_viewing(std::vector<std::string> args, const StartupWorld& world, ViewerSession& session,
                     int& exit_status);

// The viewer over a prepared session.
Viewer viewer_of(ViewerSession& session, Display& display, const Console& console);

// Runs the whole program for the arguments after the program's own name.
// Gives the exit status: 1 without a file name, 255 when the file cannot be
// loaded (or no window can be opened), 0 after Escape or after --help, -h or
// --version (each taken as such only when no file goes by that name).
int run_startup(std::vector<std::string> args, const StartupWorld& world);

// The entry as main() uses it: the real file system and the SDL window.
// When `out` is a terminal, the line its last text leaves open is ended.
int run_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& errors,
                bool out_is_terminal);

}  // namespace glymr
