#pragma once
// What the viewer needs of a screen and keyboard: the seven operations of the
// old VGA adapter, plus a wait for a keystroke that uses no CPU and a line of
// status beside the picture.
#include <cstdint>
#include <string>
#include <string_view>

#include "render/palette.h"
#include "render/screen.h"

namespace glymr {

// How long a note of the status line stays up.
inline constexpr int STATUS_NOTE_MILLISECONDS = 2000;

class Display {
public:
    virtual ~Display() = default;

    // Shows a cleared 320x200 picture in the mode's default colours. 0, or -1
    // with the reason in `why` when no picture can be shown at all.
    virtual int enter_graphics_mode(std::string& why) = 0;
    virtual void leave_graphics_mode() = 0;
    // Makes `palette` current (kept by reference) and recolours the picture
    // on screen at once.
    virtual void set_palette(const Palette& palette) = 0;
    virtual void wait_vertical_retrace() = 0;
    virtual void present_screen(const ScreenBuffer& screen) = 0;
    // Non-zero when a keystroke waits; never waits, consumes nothing.
    virtual int key_available() = 0;
    // The next key code, waiting when none is there. A key without a
    // character gives 0, then its scan code on the next call.
    virtual std::uint8_t read_key() = 0;
    // Blocks until key_available() would report a keystroke.
    virtual void wait_for_key() = 0;
    // Shows the viewer's status line with the picture. A `note` that is not
    // empty is shown beside the text for STATUS_NOTE_MILLISECONDS, through
    // later calls without a note too; a new note takes its place.
    virtual void show_status(std::string_view text, std::string_view note) = 0;
    // The palette last made current, or nullptr before the first set_palette.
    virtual const Palette* current_palette() const = 0;
};

}  // namespace glymr
