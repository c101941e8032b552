// The web page's session built natively: the frames the page's script asks
// the module for, with the same calls in the same order, timed here without
// the browser. The page's side is bench/page_frame.mjs.
//
//   glymr_page_frames FILE FRAMES [PATH]
//
// Opens FILE (in the current folder) as the page opens a file it is given,
// starts the viewer with "x", then steps to the next sprite FRAMES times,
// each time as the page's key handler does: the key read from its name, the
// lengths of the console and the warnings (their texts when they grew), the
// snapshot counter, the frame in the canvas's colours, the status line and
// its note, and the name of the palette (the page writes its address at most
// every 100 ms, so once for a whole round of keys). The frame is then
// handed to an SDL texture as the native window's frames are, where the
// page puts it on its canvas. It is converted on the conversion path named
// (plain, the module's own, when none is; widest, the widest this processor
// runs), which the processor must run.
// Prints "frame_seconds N", the CPU time of one such frame.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "app/status_line.h"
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
    const auto path = path_named == "widest"
                          ? std::optional(glymr::fastest_conversion_path())
                          : std::optional<glymr::ConversionPath>();
    const auto named = std::find_if(glymr::CONVERSION_PATHS.begin(), glymr::CONVERSION_PATHS.end(),
                                    [&](glymr::ConversionPath p) { return path_name(p) == path_named; });
    if (argc < 3 || argc > 4 || std::atoi(argv[2]) <= 0 || (!path && named == glymr::CONVERSION_PATHS.end())) {
        std::fprintf(stderr, "usage: glymr_page_frames FILE FRAMES [plain|avx512_vbmi|widest]\n");
        return 2;
    }
    const glymr::ConversionPath conversion = path ? *path : *named;
    if (!processor_runs(conversion)) {
        std::fprintf(stderr, "glymr_page_frames: this processor does not run the %s path\n", argv[3]);
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    // The native window's texture, on SDL's own renderer into memory: no
    // window, no X server, the copy SDL_UpdateTexture makes of every frame.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, glymr::SCREEN_WIDTH, glymr::SCREEN_HEIGHT, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                   SDL_TEXTUREACCESS_STREAMING, glymr::SCREEN_WIDTH,
                                                                   glymr::SCREEN_HEIGHT)
                                               : nullptr;
    if (texture == nullptr) {
        std::fprintf(stderr, "glymr_page_frames: no SDL texture: %s\n", SDL_GetError());
        return 1;
    }
    glymr::PageSession session;
    glymr::open_page_session(session, argv[1], "");
    const auto start_key = glymr::web_keystroke("x", {});
    if (!session.ready || !start_key || glymr::page_key(session, *start_key)) {
        std::fprintf(stderr, "glymr_page_frames: %s does not open for viewing\n", argv[1]);
        return 1;
    }
    // What the module hands the page: a copy of each text in the session.
    const auto hand_over = [&](std::string text) { session.text = std::move(text); };
    std::size_t console_length = glymr::said_length(session.said);
    std::size_t warnings_length = glymr::said_length(session.warned);
    std::size_t seen = 0;  // what the page reads back, kept so that none of it is left out
    const double started = thread_seconds();
    for (int frame = 0; frame < frames; ++frame) {
        const auto next_key = glymr::web_keystroke(".", {});
        if (!next_key || glymr::page_key(session, *next_key)) return 1;
        if (const std::size_t length = glymr::said_length(session.said); length != console_length) {
            console_length = length;
            hand_over(session.said.str());
        }
        if (const std::size_t length = glymr::said_length(session.warned); length != warnings_length) {
            warnings_length = length;
            hand_over(session.warned.str());
        }
        if (!session.display.in_graphics_mode()) continue;
        const glymr::PackedPicture& shown = glymr::paint_page_frame(session, conversion);
        SDL_UpdateTexture(texture, nullptr, shown.data(), glymr::SCREEN_WIDTH * static_cast<int>(sizeof shown[0]));
        hand_over(session.display.status_text());
        seen += session.text.size();
        hand_over(session.display.status_note());
        hand_over(glymr::palette_label(glymr::viewer_of(session.viewer, session.display, session.console)));
        seen += session.text.size() + static_cast<std::size_t>(session.viewer.state.snapshot_counter);
    }
    std::printf("frame_seconds %.9g\n", (thread_seconds() - started) / frames);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return seen == 0 ? 1 : 0;
}
