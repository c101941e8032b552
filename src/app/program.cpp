#include "app/startup.h"
#include "data/file_name.h"
#include "display/console_key.h"
#include "display/sdl_display.h"

namespace glymr {

int run_program(const std::vector<std::string>& args, std::ostream& out)
{
    const Console console{out};
    PosixFileSystem fs;
    const std::string title = args.empty() ? "Glymmer" : "Glymmer - " + upper_case(args[0]);
    SdlDisplay display(title, read_console_key_from_stdin);
    return run_startup(args, StartupWorld{console, fs, display});
}

}  // namespace glymr
