#pragma once
// The window that stands in for the VGA screen: the 320x200 picture shown at
// 4:3, first enlarged by a whole multiple with hard pixel edges and then
// smoothed to the window's size, so that all rows come out equally tall,
// letterboxed in black.
#include <SDL.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "palette/dac_colours.h"

namespace glymr {

class SdlWindow {
public:
    // Opens the window, with SDL's video already started. Null, with SDL's
    // reason in `why`, when it cannot be opened.
    static std::unique_ptr<SdlWindow> open(const std::string& title, std::string& why);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Puts `picture` on the screen in `colours`, with the display's refresh
    // when the renderer can wait for it.
    void show(const VisiblePicture& picture, const DacColours& colours);
    // Fullscreen on the desktop and back; where no window manager would do
    // it, the window itself covers the display and goes back.
    void toggle_fullscreen();
    void set_title(const std::string& title);
    // Makes the textures again after the renderer has lost them.
    void rebuild_textures();
    // Returns at the start of the next refresh when presenting does not wait
    // for one by itself; at once otherwise.
    void wait_for_refresh() const;

private:
    SdlWindow() = default;
    // The texture the picture is enlarged into for `factor`, made on first
    // use; null when the renderer cannot draw into textures.
    SDL_Texture* enlarged_texture(int factor);
    void drop_textures();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* picture_ = nullptr;
    SDL_Texture* enlarged_ = nullptr;
    int enlarged_factor_ = 0;
    int largest_factor_ = std::numeric_limits<int>::max();
    bool presents_with_refresh_ = false;
    Uint64 refresh_period_ms_ = 0;
    // Where the window was before it was made to cover the display itself,
    // with no window manager to make it fullscreen; empty otherwise.
    std::optional<SDL_Rect> windowed_;
    std::unique_ptr<PackedPicture> packed_ = std::make_unique<PackedPicture>();
};

}  // namespace glymr
