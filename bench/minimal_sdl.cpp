// The floor for the viewer's start-up and memory: the least an SDL program
// does to show a 320x200 picture, at the size the viewer's window opens with.
// It opens the window, presents one frame and waits until it is closed.
//
//   glymr_minimal_sdl [--through-target] [--cover-display]
//
// With --through-target the frame goes the way the viewer's sharp scaling
// takes it: enlarged by the same whole multiple into a render-target texture
// first, then stretched to the letterboxed 4:3 area. The difference to the
// viewer is then what the viewer adds on top of that display design. With
// --cover-display the window is then moved and sized to cover the display,
// the way the viewer goes fullscreen where no window manager serves it, and
// the frame is presented again at the new size. X errors are answered as
// the viewer answers them: the one harmless kind is passed over.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "display/window_layout.h"
#include "display/x_errors.h"
#include "render/screen.h"

namespace {

// Mid grey: anything but black, so a watcher sees the frame arrive.
constexpr std::uint32_t FRAME_COLOUR = 0xFF808080u;

int fail(const char* what)
{
    std::fprintf(stderr, "minimal_sdl: %s: %s\n", what, SDL_GetError());
    return 1;
}

struct Options {
    bool through_target = false;
    bool cover_display = false;
};

// The render-target texture and the factor it was made for.
struct Enlarged {
    SDL_Texture* texture = nullptr;
    int factor = 0;
};

// The picture enlarged into a target texture of the sharp scaling's size,
// made again only when that size changes, then that texture drawn over the
// letterboxed area.
int present_through_target(SDL_Renderer* renderer, SDL_Texture* picture, Enlarged& enlarged)
{
    glymr::PixelSize output{};
    SDL_GetRendererOutputSize(renderer, &output.width, &output.height);
    const glymr::PixelRect shown = glymr::letterbox(output);
    const int factor = glymr::sharp_scale_factor(shown);
    if (enlarged.factor != factor) {
        if (enlarged.texture != nullptr) SDL_DestroyTexture(enlarged.texture);
        enlarged.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             glymr::SCREEN_WIDTH * factor, glymr::SCREEN_HEIGHT * factor);
        enlarged.factor = factor;
        if (enlarged.texture == nullptr) return fail("SDL_CreateTexture");
        SDL_SetTextureScaleMode(enlarged.texture, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(renderer, enlarged.texture) != 0) return fail("SDL_SetRenderTarget");
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    const SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderCopy(renderer, enlarged.texture, nullptr, &target);
    SDL_RenderPresent(renderer);
    return 0;
}

int present(SDL_Renderer* renderer, SDL_Texture* picture, const Options& options, Enlarged& enlarged)
{
    if (options.through_target) return present_through_target(renderer, picture, enlarged);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return 0;
}

int cover_display(SDL_Window* window)
{
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return fail("SDL_GetDisplayBounds");
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--through-target") == 0) {
            options.through_target = true;
        } else if (std::strcmp(argv[i], "--cover-display") == 0) {
            options.cover_display = true;
        } else {
            std::fprintf(stderr, "usage: glymr_minimal_sdl [--through-target] [--cover-display]\n");
            return 2;
        }
    }
    glymr::answer_x_errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    const glymr::PixelSize size = glymr::first_window_size({usable.w, usable.h});
    SDL_Window* window = SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return fail("SDL_CreateWindow");
    const Uint32 flags = SDL_RENDERER_PRESENTVSYNC | (options.through_target ? SDL_RENDERER_TARGETTEXTURE : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return fail("SDL_CreateRenderer");
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             glymr::SCREEN_WIDTH, glymr::SCREEN_HEIGHT);
    if (texture == nullptr) return fail("SDL_CreateTexture");

    static std::array<std::uint32_t, glymr::SCREEN_PIXELS> picture;
    picture.fill(FRAME_COLOUR);
    SDL_UpdateTexture(texture, nullptr, picture.data(), glymr::SCREEN_WIDTH * sizeof(std::uint32_t));
    Enlarged enlarged;
    if (present(renderer, texture, options, enlarged) != 0) return 1;
    if (options.cover_display && cover_display(window) != 0) return 1;

    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
        const bool resized = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
        if (resized && present(renderer, texture, options, enlarged) != 0) return 1;
    }
    if (enlarged.texture != nullptr) SDL_DestroyTexture(enlarged.texture);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
