// The desktop display on a private X server, made to meet X errors that show
// when SDL closes its connection to the server, as the one of SDL's own
// wake-up message does: an event for a window that has gone is told and
// passed over, any other error still ends the program with status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>

#include "display/sdl_display.h"
#include "e2e/x_session.h"

// Xlib's names clash with GoogleTest's: included last.
#include <SDL.h>
#include <SDL_syswm.h>

namespace glymr {
namespace {

struct GoneWindowCase {
    const char* request_name;
    void (*request)(::Display* x, Window gone);
    int exit_code;
    const char* told;  // on standard error
};

const GoneWindowCase CASES[] = {
    {"SendEvent",
     [](::Display* x, Window gone) {
         XEvent event{};
         event.xclient.type = ClientMessage;
         event.xclient.window = gone;
         event.xclient.format = 8;
         XSendEvent(x, gone, False, NoEventMask, &event);
     },
     0, "glymr: an X event for window 0x[0-9a-f]+, which had gone, was dropped"},
    {"MapWindow", [](::Display* x, Window gone) { XMapWindow(x, gone); }, 1,
     "X Error of failed request: BadWindow .*request code 8,"},
};

// Opens the window on `display`, makes `request` about a window destroyed
// just before on SDL's own connection, unanswered yet, and leaves the
// window; ends with 0 when all of it returned.
[[noreturn]] void meet_error_as_sdl_quits(const std::string& display, const GoneWindowCase& error)
{
    setenv("DISPLAY", display.c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SdlDisplay shown{"Glymmer - X errors", [] { return std::uint8_t{'k'}; }};
    std::string why;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (shown.enter_graphics_mode(why) != 0 || SDL_GetWindowWMInfo(SDL_GetWindowFromID(1), &info) != SDL_TRUE) {
        std::fprintf(stderr, "no window: %s %s\n", why.c_str(), SDL_GetError());
        std::exit(2);
    }
    ::Display* x = info.info.x11.display;
    const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(x, gone);
    error.request(x, gone);
    shown.leave_graphics_mode();
    std::exit(0);
}

TEST(XErrors, OnlyAnEventForAWindowThatHasGoneIsPassedOver)
{
    testing::XSession x(800, 600);
    ASSERT_TRUE(x.running());
    for (const auto& error : CASES) {
        SCOPED_TRACE(error.request_name);
        EXPECT_EXIT(meet_error_as_sdl_quits(x.display(), error), ::testing::ExitedWithCode(error.exit_code),
                    error.told);
    }
}

}  // namespace
}  // namespace glymr
