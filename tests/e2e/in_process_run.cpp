/*
 * Runs the start-up code against string streams and a headless display, then gathers status, texts
 * and frames; a separate guard switches the process-wide current folder.
 */
#include "e2e/in_process_run.h"

#include <sstream>

#include "app/startup.h"

namespace glymr::testing {

InProcessRun run_in_process(const std::filesystem::path& file, const std::string& keys)
{
    // The leading x answers the prompt, so keys "s.s" are queued as "xs.s".
    const std::string typed = "x" + keys;
    HeadlessDisplay display(HeadlessDisplay::one_per_frame(std::vector<std::uint8_t>(typed.begin(), typed.end())));
    std::ostringstream out, errors;
    PosixFileSystem fs;
    InProcessRun run;
    run.status = run_startup({file.string()}, StartupWorld{Console{out}, Console{errors}, fs, display});
    run.console = out.str();
    run.errors = errors.str();
    run.frames = display.frames();
    return run;
}

// The old folder is read before the body changes it, so the destructor can return there.
CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder()
{
    std::filesystem::current_path(previous_);
}

}  // namespace glymr::testing
