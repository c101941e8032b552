#pragma once
// The viewer's screen and keyboard in a web page: the picture and its
// colours are kept for the page's script to draw, and the page hands in the
// keystrokes of its key events before it asks the viewer for a step.
#include <cstdint>
#include <string>
#include <string_view>

#include "palette/dac_colours.h"
#include "display/display.h"
#include "display/key_queue.h"

namespace glymr {

class WebDisplay final : public Display {
public:
    // A key event of the page: a character, or a key without one.
    void press(Keystroke keystroke) { keys_.push(keystroke); }

    int enter_graphics_mode(std::string& why) override;
    void leave_graphics_mode() override { graphics_mode_ = false; }
    void set_palette(const Palette& palette) override { current_ = &palette; }
    // The page draws when the step has ended; nothing to wait for.
    void wait_vertical_retrace() override {}
    void present_screen(const ScreenBuffer& screen) override;
    int key_available() override { return keys_.keystroke_waiting() ? 1 : 0; }
    // Gives 0 when nothing was handed in: a page never waits.
    std::uint8_t read_key() override { return keys_.take_code(); }
    void wait_for_key() override {}
    // Kept for the page, which shows a note for STATUS_NOTE_MILLISECONDS.
    void show_status(std::string_view text, std::string_view note) override;
    const Palette* current_palette() const override { return current_; }

    // What the screen shows: the last picture presented, in the current
    // palette, or in the mode's default colours before the first one.
    const VisiblePicture& picture() const { return picture_; }
    const Palette& shown_palette() const;
    bool in_graphics_mode() const { return graphics_mode_; }
    const std::string& status_text() const { return status_text_; }
    // The note of the last status shown, empty when it brought none.
    const std::string& status_note() const { return status_note_; }

private:
    KeyQueue keys_;
    VisiblePicture picture_{};
    const Palette* current_ = nullptr;
    bool graphics_mode_ = false;
    std::string status_text_;
    std::string status_note_;
};

}  // namespace glymr
