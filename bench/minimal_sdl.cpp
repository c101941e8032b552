// The floor for the viewer's start-up and memory: the least an SDL program
// does to show a 320x200 picture, at the size the viewer's window opens with.
// It opens the window, presents one frame and waits until it is closed.
//
//   glymr_minimal_sdl [--through-target]
//
// With --through-target the frame goes the way the viewer's sharp scaling
// takes it: enlarged by the same whole multiple into a render-target texture
// first, then stretched to the letterboxed 4:3 area. The difference to the
// viewer is then what the viewer adds on top of that display design.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "display/window_layout.h"
#include "render/screen.h"

namespace {

// Mid grey: anything but black, so a watcher sees the frame arrive.
constexpr std::uint32_t FRAME_COLOUR = 0xFF808080u;

int fail(const char* what)
{
    std::fprintf(stderr, "minimal_sdl: %s: %s\n", what, SDL_GetError());
    return 1;
}

// The picture enlarged into a target texture of the sharp scaling's size,
// then that texture drawn over the letterboxed area.
int present_through_target(SDL_Renderer* renderer, SDL_Texture* picture)
{
    glymr::PixelSize output{};
    SDL_GetRendererOutputSize(renderer, &output.width, &output.height);
    const glymr::PixelRect shown = glymr::letterbox(output);
    const int factor = glymr::sharp_scale_factor(shown);
    SDL_Texture* enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                              glymr::SCREEN_WIDTH * factor, glymr::SCREEN_HEIGHT * factor);
    if (enlarged == nullptr || SDL_SetRenderTarget(renderer, enlarged) != 0) return fail("render target");
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    const SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderCopy(renderer, enlarged, nullptr, &target);
    SDL_RenderPresent(renderer);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool through_target = argc > 1 && std::strcmp(argv[1], "--through-target") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    const glymr::PixelSize size = glymr::first_window_size({usable.w, usable.h});
    SDL_Window* window = SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return fail("SDL_CreateWindow");
    const Uint32 flags = SDL_RENDERER_PRESENTVSYNC | (through_target ? SDL_RENDERER_TARGETTEXTURE : 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return fail("SDL_CreateRenderer");
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             glymr::SCREEN_WIDTH, glymr::SCREEN_HEIGHT);
    if (texture == nullptr) return fail("SDL_CreateTexture");

    static std::array<std::uint32_t, glymr::SCREEN_PIXELS> picture;
    picture.fill(FRAME_COLOUR);
    SDL_UpdateTexture(texture, nullptr, picture.data(), glymr::SCREEN_WIDTH * sizeof(std::uint32_t));
    if (through_target) {
        if (present_through_target(renderer, texture) != 0) return 1;
    } else {
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
