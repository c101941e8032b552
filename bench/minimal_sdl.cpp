// The floor for the viewer's start-up and memory: the least an SDL program
// does to show a 320x200 picture, at the size the viewer's window opens with.
// It opens the window, presents one frame and waits until it is closed.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>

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

}  // namespace

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    const glymr::PixelSize size = glymr::first_window_size({usable.w, usable.h});
    SDL_Window* window = SDL_CreateWindow("minimal_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) return fail("SDL_CreateWindow");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) return fail("SDL_CreateRenderer");
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             glymr::SCREEN_WIDTH, glymr::SCREEN_HEIGHT);
    if (texture == nullptr) return fail("SDL_CreateTexture");

    static std::array<std::uint32_t, glymr::SCREEN_PIXELS> picture;
    picture.fill(FRAME_COLOUR);
    SDL_UpdateTexture(texture, nullptr, picture.data(), glymr::SCREEN_WIDTH * sizeof(std::uint32_t));
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);

    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
