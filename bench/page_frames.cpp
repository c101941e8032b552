// The web page's session built natively: the frames the page's script asks
// the module for, with the same calls in the same order, timed here without
// the browser. The page's side is bench/page_frame.mjs.
//
//   glymr_page_frames FILE FRAMES [PATH]
//
// Opens FILE (in the current folder) as the page opens a file it is given,
// starts the viewer with "x", then steps to the next sprite FRAMES times,
// each time as the page's key handler does: the key, the console, the
// warnings, the frame in the canvas's colours, the status line. The frame
// is converted on the conversion path named (plain, the module's own, when
// none is), which the processor must run. Prints "frame_seconds N", the
// CPU time of one such frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "display/web_keys.h"
#include "web/page_session.h"

namespace {

// The CPU time this thread has taken so far, as the page's side is measured.
double thread_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view path_named = argc == 4 ? argv[3] : path_name(glymr::ConversionPath::plain);
    const auto path = std::find_if(glymr::CONVERSION_PATHS.begin(), glymr::CONVERSION_PATHS.end(),
                                   [&](glymr::ConversionPath p) { return path_name(p) == path_named; });
    if (argc < 3 || argc > 4 || std::atoi(argv[2]) <= 0 || path == glymr::CONVERSION_PATHS.end()) {
        std::fprintf(stderr, "usage: glymr_page_frames FILE FRAMES [plain|avx512_vbmi]\n");
        return 2;
    }
    if (!processor_runs(*path)) {
        std::fprintf(stderr, "glymr_page_frames: this processor does not run the %s path\n", argv[3]);
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    glymr::PageSession session;
    glymr::open_page_session(session, argv[1], "");
    const auto start_key = glymr::web_keystroke("x", {});
    const auto next_key = glymr::web_keystroke(".", {});
    if (!session.ready || !start_key || !next_key || glymr::page_key(session, *start_key)) {
        std::fprintf(stderr, "glymr_page_frames: %s does not open for viewing\n", argv[1]);
        return 1;
    }
    std::size_t seen = 0;  // what the page reads back, kept so that none of it is left out
    const double started = thread_seconds();
    for (int frame = 0; frame < frames; ++frame) {
        if (glymr::page_key(session, *next_key)) return 1;
        seen += session.said.str().size() + session.warned.str().size();
        if (session.display.in_graphics_mode()) seen += glymr::paint_page_frame(session, *path)[frame % 64000] & 1;
        seen += session.display.status_text().size() + session.display.status_note().size();
    }
    std::printf("frame_seconds %.9g\n", (thread_seconds() - started) / frames);
    return seen == 0 ? 1 : 0;
}
