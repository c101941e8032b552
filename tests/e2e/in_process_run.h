#pragma once
// The whole program in-process on a real file: the real file system, a
// headless display in place of the window, the console caught as one text.
#include <filesystem>
#include <string>
#include <vector>

#include "display/headless_display.h"

namespace glymr::testing {

struct InProcessRun {
    int status = -1;
    std::string console;
    std::string errors;
    std::vector<RecordedFrame> frames;
};

// Runs the program on `file`, typing `keys` one per frame after the answer
// to "Press any key...", then Escape. Snapshots land in the current folder.
InProcessRun run_in_process(const std::filesystem::path& file, const std::string& keys);

// Makes `folder` the current folder while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace glymr::testing
