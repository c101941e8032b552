#include "display/sdl_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "palette/palettes.h"
#include "display/sdl_test_support.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::key_down;
using testing::quit_event;
using testing::text_input;

// The one window the display has open (SDL numbers windows from 1).
SDL_Window* open_window()
{
    for (Uint32 id = 1; id < 64; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    }
    return nullptr;
}

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Uint32> pixels;
    Uint32 at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] | 0xFF000000u; }
};

// What the window shows now; false when the renderer cannot tell.
bool take_screenshot(Screenshot& shot)
{
    SDL_Window* window = open_window();
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    if (renderer == nullptr || SDL_GetRendererOutputSize(renderer, &shot.width, &shot.height) != 0) return false;
    shot.pixels.assign(static_cast<std::size_t>(shot.width * shot.height), 0);
    return SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.pixels.data(),
                                shot.width * static_cast<int>(sizeof(Uint32))) == 0;
}

// Entries 1 and 2 are pure red and a dull blue; every other entry is black.
Palette two_colours(std::uint8_t blue_level)
{
    Palette palette{};
    palette[3] = 63;
    palette[6 + 2] = blue_level;
    return palette;
}

class SdlDisplayWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::use_dummy_video_driver();
        std::string why;
        ASSERT_EQ(display.enter_graphics_mode(why), 0) << why;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    SdlDisplay display{"Glymmer - TEST.WC1", [] { return std::uint8_t{'k'}; }};
};

TEST_F(SdlDisplayWindow, OpensAtAWholeMultipleOfFourByThreeWithItsTitle)
{
    SDL_Window* window = open_window();
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width % 320, 0);
    EXPECT_EQ(width * 3, height * 4);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Glymmer - TEST.WC1");
    EXPECT_EQ(display.current_palette(), nullptr);
}

TEST_F(SdlDisplayWindow, ShowsThePictureInItsColoursAndRecoloursAtOnce)
{
    // Left half entry 1, right half entry 2, the bottom row entry 1 again.
    ScreenBuffer screen;
    for (int row = 0; row < SCREEN_HEIGHT; ++row) {
        for (int column = 0; column < SCREEN_WIDTH; ++column) {
            put_pixel(screen, column, row, column < 160 || row == SCREEN_HEIGHT - 1 ? 1 : 2);
        }
    }
    const Palette first = two_colours(32);
    const Palette second = two_colours(63);
    display.set_palette(first);
    display.wait_vertical_retrace();
    display.present_screen(screen);

    Screenshot shot;
    ASSERT_TRUE(take_screenshot(shot)) << "the dummy driver's renderer should read its pixels back: " << SDL_GetError();
    const int w = shot.width;
    const int h = shot.height;
    EXPECT_EQ(shot.at(w / 4, h / 2), 0xFFFF0000u);
    EXPECT_EQ(shot.at(3 * w / 4, h / 2), 0xFF000082u);
    EXPECT_EQ(shot.at(3 * w / 4, h - 1), 0xFFFF0000u);  // the last row reaches the bottom edge
    // Enlarged by a whole multiple before smoothing, columns keep hard edges.
    ASSERT_EQ(w % 320, 0);
    EXPECT_EQ(shot.at(w / 2 - 1, h / 2), 0xFFFF0000u);
    EXPECT_EQ(shot.at(w / 2, h / 2), 0xFF000082u);
    EXPECT_EQ(display.current_palette(), &first);

    display.set_palette(second);  // no new frame: the DAC changes what is shown
    ASSERT_TRUE(take_screenshot(shot));
    EXPECT_EQ(shot.at(3 * w / 4, h / 2), 0xFF0000FFu);
    EXPECT_EQ(shot.at(w / 4, h / 2), 0xFFFF0000u);
}

TEST_F(SdlDisplayWindow, StartsWithTheDefaultColoursOnACleanScreen)
{
    ScreenBuffer screen;
    screen.bytes.fill(1);  // entry 1 of the default table: blue
    display.present_screen(screen);
    Screenshot shot;
    ASSERT_TRUE(take_screenshot(shot)) << "the dummy driver's renderer should read its pixels back: " << SDL_GetError();
    EXPECT_EQ(shot.at(shot.width / 2, shot.height / 2), 0xFF0000AAu);
}

TEST_F(SdlDisplayWindow, AWiderWindowIsPillarboxedOnResize)
{
    SDL_Window* window = open_window();
    ASSERT_NE(window, nullptr);
    ScreenBuffer screen;
    screen.bytes.fill(15);  // white in the default table
    display.present_screen(screen);
    SDL_SetWindowSize(window, 1200, 600);
    display.key_available();  // handles the resize, which shows the picture again

    Screenshot shot;
    ASSERT_TRUE(take_screenshot(shot)) << "the dummy driver's renderer should read its pixels back: " << SDL_GetError();
    ASSERT_EQ(shot.width, 1200);
    ASSERT_EQ(shot.height, 600);
    EXPECT_EQ(shot.at(10, 300), 0xFF000000u);    // bar left of the 800x600 picture
    EXPECT_EQ(shot.at(1190, 300), 0xFF000000u);  // and right of it
    EXPECT_EQ(shot.at(600, 300), 0xFFFFFFFFu);
    EXPECT_EQ(shot.at(201, 1), 0xFFFFFFFFu);
}

TEST_F(SdlDisplayWindow, CursorKeyGivesZeroThenItsScanCodeHeldBack)
{
    push(key_down(SDL_SCANCODE_UP, SDLK_UP));
    display.wait_for_key();
    ASSERT_EQ(display.key_available(), 1);
    EXPECT_EQ(display.read_key(), 0);
    EXPECT_EQ(display.key_available(), 0);

    push(key_down(SDL_SCANCODE_PERIOD, SDLK_PERIOD));
    push(text_input("."));
    display.wait_for_key();
    EXPECT_EQ(display.key_available(), 1);
    EXPECT_EQ(display.read_key(), 0x48);
    EXPECT_EQ(display.read_key(), '.');
    EXPECT_EQ(display.key_available(), 0);
}

TEST_F(SdlDisplayWindow, ClosingTheWindowGivesEscape)
{
    push(quit_event());
    EXPECT_EQ(display.read_key(), 27);
    EXPECT_EQ(display.key_available(), 0);
}

TEST_F(SdlDisplayWindow, AltEnterIsNoKeystroke)
{
    push(key_down(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT));
    EXPECT_EQ(display.key_available(), 0);
}

TEST_F(SdlDisplayWindow, TheTitleIsTheStatusLineWithItsNoteForAMoment)
{
    SDL_Window* window = open_window();
    ASSERT_NE(window, nullptr);
    display.show_status("a.wc1 | sprite 1/2", "");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "a.wc1 | sprite 1/2 - Glymmer");
    display.show_status("a.wc1 | sprite 1/2", "saved GLYMR000.BMP");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "a.wc1 | sprite 1/2 | saved GLYMR000.BMP - Glymmer");
    // The next frame comes before the note's time is over: the note stays.
    display.show_status("a.wc1 | sprite 2/2", "");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "a.wc1 | sprite 2/2 | saved GLYMR000.BMP - Glymmer");
    SDL_Delay(STATUS_NOTE_MILLISECONDS + 100);
    display.key_available();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "a.wc1 | sprite 2/2 - Glymmer");
}

// The wait for a key wakes when the note's time is over and takes the note
// away, and then goes on waiting for the key, which is no Escape.
TEST_F(SdlDisplayWindow, TheNoteGoesWhileTheViewerWaitsForAKey)
{
    SDL_Window* window = open_window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0) << SDL_GetError();
    display.show_status("a.wc1", "saved GLYMR000.BMP");
    // A second after the note's time, the title is taken down just before
    // the key is typed.
    struct Typist {
        SDL_Window* window;
        std::string title_before_the_key;
    } typist{window, {}};
    const SDL_TimerID timer = SDL_AddTimer(
        STATUS_NOTE_MILLISECONDS + 1000,
        [](Uint32, void* param) -> Uint32 {
            auto& typing = *static_cast<Typist*>(param);
            typing.title_before_the_key = SDL_GetWindowTitle(typing.window);
            SDL_Event down = key_down(SDL_SCANCODE_PERIOD, SDLK_PERIOD);
            SDL_Event text = text_input(".");
            SDL_PushEvent(&down);
            SDL_PushEvent(&text);
            return 0;
        },
        &typist);
    ASSERT_NE(timer, 0) << SDL_GetError();
    display.wait_for_key();
    EXPECT_EQ(display.read_key(), '.');
    EXPECT_EQ(typist.title_before_the_key, "a.wc1 - Glymmer");
}

TEST(SdlDisplay, WithoutAWindowKeysComeFromTheConsole)
{
    int console_reads = 0;
    SdlDisplay display("Glymmer - TEST.WC1", [&] {
        ++console_reads;
        return std::uint8_t{'k'};
    });
    EXPECT_EQ(display.key_available(), 0);
    EXPECT_EQ(display.read_key(), 'k');
    EXPECT_EQ(console_reads, 1);
}

TEST(SdlDisplay, ReportsSdlsReasonWhenNoWindowCanBeOpened)
{
    // Overrides SDL_VIDEODRIVER too, should the environment name a driver that works.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-video-driver", SDL_HINT_OVERRIDE);
    SdlDisplay display("Glymmer - TEST.WC1", [] { return std::uint8_t{0}; });
    std::string why;
    EXPECT_EQ(display.enter_graphics_mode(why), -1);
    EXPECT_FALSE(why.empty());
    SDL_ClearHints();
}

// An environment variable set or cleared for the life of a test, then put back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// With no display at all SDL falls back to its offscreen driver, which shows
// nothing and reads no keys: the window counts as not opened, with a reason,
// instead of a viewer waiting unseen. Asked for by name, the driver serves.
TEST(SdlDisplay, RefusesTheDriverThatDrawsNowhereUnlessAskedFor)
{
    const testing::TempDir runtime;
    const ScopedVariable no_x("DISPLAY", nullptr), no_wayland("WAYLAND_DISPLAY", nullptr);
    const ScopedVariable no_driver("SDL_VIDEODRIVER", nullptr);
    const ScopedVariable runtime_dir("XDG_RUNTIME_DIR", runtime.path().c_str());
    SDL_ClearHints();
    {
        SdlDisplay display("Glymmer - TEST.WC1", [] { return std::uint8_t{0}; });
        std::string why;
        EXPECT_EQ(display.enter_graphics_mode(why), -1);
        EXPECT_EQ(why, "no display to show it on (SDL found only its offscreen video driver)");
    }
    {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,offscreen");
        SdlDisplay display("Glymmer - TEST.WC1", [] { return std::uint8_t{0}; });
        std::string why;
        EXPECT_EQ(display.enter_graphics_mode(why), 0) << why;
    }
    SDL_ClearHints();
}

}  // namespace
}  // namespace glymr
