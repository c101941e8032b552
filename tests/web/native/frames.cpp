// The native side of the browser test: the viewer run headless on a data
// file in the current folder with the keys the page is sent, leaving what it
// showed for the test to hold the page to.
//
//   glymr-native-frames OUT_DIR FILE [BASE] < KEYS
//
// KEYS: one key event a line, as the page sees it: its key name, a tab, and
// three 0/1 flags for Ctrl, Alt and Meta. The first key the picture takes
// answers "Press any key...". Writes OUT_DIR/console.txt, the exit status
// in OUT_DIR/status, and for every frame shown OUT_DIR/frame-NNN.idx (the
// 64000 palette indices), frame-NNN.pal (the 768 components shown) and
// frame-NNN.txt (the status line, a line end, its note).
// Snapshots are saved in the current folder.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "display/headless_display.h"
#include "palette/palettes.h"
#include "display/web_keys.h"

namespace {

using glymr::HeadlessDisplay;

std::vector<HeadlessDisplay::KeyBatch> read_keys(std::istream& in)
{
    std::vector<HeadlessDisplay::KeyBatch> batches;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        int ctrl = 0, alt = 0, meta = 0;
        std::getline(fields, key, '\t');
        fields >> ctrl >> alt >> meta;
        const auto keystroke = glymr::web_keystroke(key, {ctrl != 0, alt != 0, meta != 0});
        if (!keystroke) continue;  // the page leaves it to the browser too
        batches.push_back(HeadlessDisplay::KeyBatch{keystroke->code});
    }
    return batches;
}

void write_file(const std::string& path, const void* bytes, std::size_t count)
{
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: glymr-native-frames OUT_DIR FILE [BASE] < KEYS\n";
        return 2;
    }
    const std::string out_dir = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    HeadlessDisplay display(read_keys(std::cin));
    std::ostringstream said;
    glymr::PosixFileSystem fs;
    const glymr::Console errors{std::cerr};
    const int status = glymr::run_startup(args, glymr::StartupWorld{glymr::Console{said}, errors, fs, display});

    const std::string console = said.str();
    write_file(out_dir + "/console.txt", console.data(), console.size());
    const std::string status_text = std::to_string(status) + "\n";
    write_file(out_dir + "/status", status_text.data(), status_text.size());
    for (std::size_t n = 0; n < display.frames().size(); ++n) {
        const glymr::RecordedFrame& frame = display.frames()[n];
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03zu", n);
        write_file(out_dir + name + ".idx", frame.pixels.data(), frame.pixels.size());
        const glymr::Palette& shown = frame.palette ? *frame.palette : glymr::VGA_DEFAULT;
        write_file(out_dir + name + ".pal", shown.data(), shown.size());
        const glymr::ShownStatus& status = display.statuses().at(n);
        const std::string status_text = status.text + "\n" + status.note;
        write_file(out_dir + name + ".txt", status_text.data(), status_text.size());
    }
    return 0;
}
