#include "app/line_end_watch.h"
#include "app/startup.h"
#include "display/console_key.h"
#include "display/sdl_display.h"

namespace glymr {

int run_program(const std::vector<std::string>& args, std::ostream& out, std::ostream& errors,
                bool out_is_terminal)
{
    LineEndWatch watch(*out.rdbuf());
    std::ostream watched(&watch);
    const Console console{watched};
    const Console error_console{errors};
    PosixFileSystem fs;
    // The window's title turns into the viewer's status line with its first frame.
    SdlDisplay display("Glymmer", read_console_key_from_stdin);
    const int status = run_startup(args, StartupWorld{console, error_console, fs, display});
    // The shell's prompt gets a line of its own; a pipe gets the texts alone.
    if (out_is_terminal && watch.mid_line()) console.say("\n");
    return status;
}

}  // namespace glymr
