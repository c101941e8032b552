/*
 * Owns the SDL window, its renderer and two textures, and draws the picture through them. open
 * builds everything or returns null; after that show converts the picture, uploads it to picture_,
 * enlarges it into enlarged_ by a whole factor, and scales that smoothly into the letterboxed
 * area. The enlarged texture is made on demand and replaced when the factor changes, so a resized
 * window needs only another show. wait_for_refresh paces the caller by the clock when the renderer
 * does not wait for the refresh itself.
 */
#include "display/sdl_window.h"

#include <algorithm>

#include "display/window_layout.h"
#include "display/window_manager.h"

namespace glymr {
namespace {

// The 256-colour mode refreshed 70 times a second; used when the desktop
// does not say its own rate.
constexpr int VGA_REFRESH_HZ = 70;

// A failed query gives 0x0, for which first_window_size falls back to 320x240.
PixelSize usable_desktop_area()
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {0, 0};
    return {usable.w, usable.h};
}

SDL_Texture* make_texture(SDL_Renderer* renderer, int access, int factor, SDL_ScaleMode scaling)
{
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, SCREEN_WIDTH * factor, SCREEN_HEIGHT * factor);
    if (texture != nullptr) SDL_SetTextureScaleMode(texture, scaling);
    return texture;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, std::string& why)
{
    // The object owns each handle from the moment it is stored, so an early return destroys
    // whatever had been opened so far.
    std::unique_ptr<SdlWindow> opened(new SdlWindow);
    SdlWindow& w = *opened;
    const PixelSize size = first_window_size(usable_desktop_area());
    w.window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.window_ != nullptr) {
        SDL_SetWindowMinimumSize(w.window_, SHOWN_WIDTH, SHOWN_HEIGHT);
        w.renderer_ = SDL_CreateRenderer(w.window_, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        // Second try with no demands: a renderer without refresh waiting or target textures will
        // do, as show and wait_for_refresh cope with either lack.
        if (w.renderer_ == nullptr) w.renderer_ = SDL_CreateRenderer(w.window_, -1, 0);
    }
    if (w.renderer_ != nullptr) w.rebuild_textures();
    // One test covers failure of the window, the renderer and the texture, since each step is
    // skipped when the one before it failed and picture_ then stays null.
    if (w.picture_ == nullptr) {
        why = SDL_GetError();
        return nullptr;
    }

    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(w.renderer_, &info) == 0) {
        w.presents_with_refresh_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        // A renderer that states no largest texture size has none.
        if (info.max_texture_width > 0 && info.max_texture_height > 0) {
            // A limit of 4096x4096 gives min(4096 / 320, 4096 / 200) = min(12, 20) = 12.
            w.largest_factor_ =
                std::max(1, std::min(info.max_texture_width / SCREEN_WIDTH, info.max_texture_height / SCREEN_HEIGHT));
        }
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(w.window_);
    const bool rate_known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
    // Whole milliseconds, rounded down: 60 Hz gives 16 and the fallback of 70 Hz gives 14.
    w.refresh_period_ms_ = 1000 / static_cast<Uint64>(rate_known ? mode.refresh_rate : VGA_REFRESH_HZ);
    SDL_StartTextInput();
    return opened;
}

// Textures go before the renderer and the renderer before the window, because destroying a
// renderer also frees its textures.
SdlWindow::~SdlWindow()
{
    drop_textures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

// Clearing the pointers lets this run again, from rebuild_textures or the destructor, without
// freeing anything twice.
void SdlWindow::drop_textures()
{
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    enlarged_ = nullptr;
    picture_ = nullptr;
    enlarged_factor_ = 0;
}

// Leaves the new texture without a picture and enlarged_ null; the next show fills the one and
// makes the other.
void SdlWindow::rebuild_textures()
{
    drop_textures();
    picture_ = make_texture(renderer_, SDL_TEXTUREACCESS_STREAMING, 1, SDL_ScaleModeNearest);
}

SDL_Texture* SdlWindow::enlarged_texture(int factor)
{
    factor = std::min(factor, largest_factor_);
    // A failed creation leaves enlarged_ null, so the next call tries again even for the same
    // factor.
    if (enlarged_ != nullptr && enlarged_factor_ == factor) return enlarged_;
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
    enlarged_ = make_texture(renderer_, SDL_TEXTUREACCESS_TARGET, factor, SDL_ScaleModeLinear);
    enlarged_factor_ = factor;
    return enlarged_;
}

void SdlWindow::show(const VisiblePicture& picture, const DacColours& colours)
{
    // Null here means that rebuild_textures could not make the texture; nothing is drawn until a
    // later rebuild succeeds.
    if (picture_ == nullptr) return;
    convert_picture(picture, colours, *packed_);
    SDL_UpdateTexture(picture_, nullptr, packed_->data(), SCREEN_WIDTH * static_cast<int>(sizeof(PackedColour)));

    PixelSize output{};
    // Asks for the size in pixels, which on a high-DPI display can exceed the window size SDL
    // reports.
    SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
    const PixelRect shown = letterbox(output);
    // An output of 1280x960 gives factor min(1280 / 320, 960 / 200) = 4: the picture becomes
    // 1280x800 with hard edges and is then smoothed to 1280x960.
    SDL_Texture* source = enlarged_texture(sharp_scale_factor(shown));
    if (source != nullptr && SDL_SetRenderTarget(renderer_, source) == 0) {
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        // Back to the window before clearing, or the clear would wipe the enlarged picture.
        SDL_SetRenderTarget(renderer_, nullptr);
    } else {
        // Without target textures the small picture is stretched directly with hard edges, so rows
        // may differ in height.
        source = picture_;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    const SDL_Rect target{shown.x, shown.y, shown.width, shown.height};
    SDL_RenderCopy(renderer_, source, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void SdlWindow::toggle_fullscreen()
{
    // A stored rectangle means the window covers the display by our own doing, so it is put back
    // without asking SDL for its fullscreen state.
    if (windowed_) {
        SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
        SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
        windowed_.reset();
        return;
    }
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (fullscreen || window_manager_present(window_)) {
        SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // With no window manager SDL would take the window for fullscreen while
    // it stays as it was, and draw for the display's size into the smaller
    // window. Moved and sized to cover the display, it is as good as
    // fullscreen there, and SDL knows its true size.
    SDL_Rect display{};
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
    SDL_Rect windowed{};
    SDL_GetWindowPosition(window_, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window_, &windowed.w, &windowed.h);
    // Stored only once the display's bounds are known, so a failed query leaves the window and
    // this state as they were.
    windowed_ = windowed;
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
}

void SdlWindow::set_title(const std::string& title)
{
    SDL_SetWindowTitle(window_, title.c_str());
}

void SdlWindow::wait_for_refresh() const
{
    if (presents_with_refresh_) return;
    const Uint64 now = SDL_GetTicks64();
    // Sleeps to the next multiple of the period: at tick 100 with a period of 16, 100 % 16 = 4, so
    // it waits 12 ms. The wait is at least 1 ms.
    SDL_Delay(static_cast<Uint32>(refresh_period_ms_ - now % refresh_period_ms_));
}

}  // namespace glymr
