#pragma once
// The viewer's screen and keyboard on a desktop: an SDL2 window in place of
// the VGA graphics mode, and the terminal for the one key read before it.
#include <memory>
#include <string>

#include "display/console_key.h"
#include "display/display.h"

namespace glymr {

class SdlDisplay final : public Display {
public:
    // `title` names the window; `console_key` answers read_key while no
    // window is open (before graphics mode and after it).
    SdlDisplay(std::string title, ConsoleKeyReader console_key);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Opens the window; -1 with SDL's reason in `why` when it cannot.
    int enter_graphics_mode(std::string& why) override;
    void leave_graphics_mode() override;
    void set_palette(const Palette& palette) override;
    void wait_vertical_retrace() override;
    void present_screen(const ScreenBuffer& screen) override;
    // Without a window no keystroke is ever waiting: 0, and wait_for_key
    // returns at once.
    int key_available() override;
    std::uint8_t read_key() override;
    void wait_for_key() override;
    // The window's title: the text, the note while it lasts, and the
    // program's name.
    void show_status(std::string_view text, std::string_view note) override;
    const Palette* current_palette() const override { return current_; }

private:
    struct Session;  // the open window with its keyboard

    std::string title_;
    ConsoleKeyReader console_key_;
    const Palette* current_ = nullptr;
    std::unique_ptr<Session> session_;
};

}  // namespace glymr
