#pragma once
// The program's outer sequence: banner, arguments, loading, help texts,
// detection, the directory, then the viewer.
#include <ostream>
#include <string>
#include <vector>

#include "data/console.h"
#include "data/file_system.h"
#include "display/display.h"

namespace glymr {

// Everything the start-up sequence works with besides the arguments.
struct StartupWorld {
    const Console& console;
    const Console& errors;  // standard error: what goes wrong without ending the run
    FileSystem& fs;
    Display& display;
};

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
