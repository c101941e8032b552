#include "app/startup.h"
#include "display/console_key.h"
#include "display/sdl_display.h"

namespace glymr {

int run_program(const std::vector<std::string>& args, std::ostream& out)
{
    const Console console{out};
    PosixFileSystem fs;
    // The window's title turns into the viewer's status line with its first frame.
    SdlDisplay display("Glymmer", read_console_key_from_stdin);
    return run_startup(args, StartupWorld{console, fs, display});
}

}  // namespace glymr
