/*
 * Keeps the latest picture, palette and status text for the page to read.
 */
#include "display/web_display.h"

#include "palette/palettes.h"

namespace glymr {

int WebDisplay::enter_graphics_mode(std::string&)
{
    picture_.fill(0);
    graphics_mode_ = true;
    return 0;
}

void WebDisplay::present_screen(const ScreenBuffer& screen) { copy_visible_picture(screen, picture_); }

void WebDisplay::show_status(std::string_view text, std::string_view note)
{
    status_text_ = text;
    status_note_ = note;
}

// set_palette stores only an address, so the palette given must outlive its use here.
const Palette& WebDisplay::shown_palette() const { return current_ != nullptr ? *current_ : VGA_DEFAULT; }

}  // namespace glymr
