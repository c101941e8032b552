#include "display/sdl_display.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "palette/dac_colours.h"
#include "display/key_queue.h"
#include "palette/palettes.h"
#include "display/sdl_keys.h"
#include "display/sdl_window.h"
#include "display/x_errors.h"

namespace glymr {

namespace {

// With no display to show on, SDL falls back to a video driver that draws
// nowhere and reads no keys; the viewer would then wait unseen for a key
// that cannot come. Such a driver serves only when it is asked for by name
// (SDL_VIDEODRIVER, or the hint of the same name).
bool draws_nowhere(const char* driver)
{
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, unseen) == 0) return true;
    return false;
}

bool asked_for(const char* driver)
{
    const char* wanted = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (wanted == nullptr) return false;
    // The hint may name several drivers, separated by commas.
    const std::size_t length = SDL_strlen(driver);
    for (const char* name = wanted; *name != '\0';) {
        const char* comma = SDL_strchr(name, ',');
        const std::size_t name_length = comma ? static_cast<std::size_t>(comma - name) : SDL_strlen(name);
        if (name_length == length && SDL_strncasecmp(name, driver, length) == 0) return true;
        if (comma == nullptr) break;
        name = comma + 1;
    }
    return false;
}

}  // namespace

struct SdlDisplay::Session {
    std::unique_ptr<SdlWindow> window;
    KeyTranslator translator;
    KeyQueue keys;
    DacColours colours = dac_colours(VGA_DEFAULT);
    VisiblePicture picture{};

    // A showing owed to the window: its first, and any asked for by the
    // window meanwhile. It is paid when the program next presents a frame or
    // looks for a key, so that a frame presented at once is the window's first
    // picture and nothing is drawn twice in between.
    bool owed = true;

    // The viewer's status line, its note and until when that lasts (in SDL's
    // ticks), and the title they last made.
    std::string status;
    std::string note;
    Uint64 note_ends = 0;
    std::string title;

    void show()
    {
        window->show(picture, colours);
        owed = false;
    }

    void show_if_owed()
    {
        if (owed) show();
    }

    // Acts on one event; true when the picture must be shown again.
    bool handle(const SDL_Event& event)
    {
        switch (translator.translate(event, keys)) {
        case WindowRequest::none: return false;
        case WindowRequest::repaint: return true;
        case WindowRequest::rebuild: window->rebuild_textures(); return true;
        case WindowRequest::toggle_fullscreen: window->toggle_fullscreen(); return true;
        }
        return false;
    }

    // Handles every event already queued; a showing any of them asks for is
    // owed. A note of the status line whose time is over goes.
    void handle_queued_events(bool repaint = false)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) repaint = handle(event) || repaint;
        owed = owed || repaint;
        if (!note.empty() && note_time_left() == 0) retitle();
    }

    // Sleeps in the event queue until a keystroke is waiting, keeping the
    // window up to date meanwhile; a note of the status line that is up
    // wakes it once, when its time is over.
    void wait_for_keystroke()
    {
        handle_queued_events();
        show_if_owed();
        while (!keys.keystroke_waiting()) {
            SDL_Event event;
            const bool noting = !note.empty();
            const int got = noting ? SDL_WaitEventTimeout(&event, note_time_left()) : SDL_WaitEvent(&event);
            if (got != 0) {
                handle_queued_events(handle(event));
            } else if (noting) {
                // The note's time is over (or the queue failed, which the
                // next wait, without a time-out, then tells).
                note_ends = 0;
                handle_queued_events();
            } else {
                // The event queue is gone; end the viewer as if the window
                // had been closed rather than wait for ever.
                keys.push(character_key(ESCAPE_KEY));
                return;
            }
            show_if_owed();
        }
    }

    void set_status(std::string_view text, std::string_view new_note)
    {
        status = text;
        if (!new_note.empty()) {
            note = new_note;
            note_ends = SDL_GetTicks64() + STATUS_NOTE_MILLISECONDS;
        }
        retitle();
    }

    // Puts the status line into the title, with its note while the note's
    // time lasts and the program's name after them.
    void retitle()
    {
        if (note_time_left() == 0) note.clear();
        std::string wanted = status;
        if (!note.empty()) wanted += " | " + note;
        wanted += " - Glymmer";
        if (wanted == title) return;
        title = std::move(wanted);
        window->set_title(title);
    }

    int note_time_left() const
    {
        const Uint64 now = SDL_GetTicks64();
        return now >= note_ends ? 0 : static_cast<int>(note_ends - now);
    }
};

SdlDisplay::SdlDisplay(std::string title, ConsoleKeyReader console_key)
    : title_(std::move(title)), console_key_(std::move(console_key))
{
}

SdlDisplay::~SdlDisplay() { leave_graphics_mode(); }

int SdlDisplay::enter_graphics_mode(std::string& why)
{
    if (session_) return 0;
    // Before SDL starts: it hands errors on to the answer it found, and puts
    // that answer back before it closes its connections to the X server.
    answer_x_errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return -1;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && draws_nowhere(driver) && !asked_for(driver)) {
        why = std::string("no display to show it on (SDL found only its ") + driver + " video driver)";
        SDL_Quit();
        return -1;
    }
    auto session = std::make_unique<Session>();
    session->window = SdlWindow::open(title_, why);
    if (!session->window) {
        SDL_Quit();
        return -1;
    }
    session_ = std::move(session);
    session_->handle_queued_events();
    return 0;
}

void SdlDisplay::leave_graphics_mode()
{
    if (!session_) return;
    session_.reset();
    SDL_Quit();
}

void SdlDisplay::set_palette(const Palette& palette)
{
    current_ = &palette;
    if (!session_) return;
    session_->colours = dac_colours(palette);
    // The DAC recolours what is on the screen at once; while a showing is
    // owed, that showing will bring the new colours.
    if (!session_->owed) session_->show();
}

void SdlDisplay::wait_vertical_retrace()
{
    if (!session_) return;
    session_->handle_queued_events();
    session_->window->wait_for_refresh();
}

void SdlDisplay::present_screen(const ScreenBuffer& screen)
{
    if (!session_) return;
    copy_visible_picture(screen, session_->picture);
    session_->show();
}

int SdlDisplay::key_available()
{
    if (!session_) return 0;
    session_->handle_queued_events();
    session_->show_if_owed();
    return session_->keys.keystroke_waiting() ? 1 : 0;
}

std::uint8_t SdlDisplay::read_key()
{
    if (!session_) return console_key_();
    if (!session_->keys.code_ready()) session_->wait_for_keystroke();
    return session_->keys.take_code();
}

void SdlDisplay::show_status(std::string_view text, std::string_view note)
{
    if (session_) session_->set_status(text, note);
}

void SdlDisplay::wait_for_key()
{
    if (session_) session_->wait_for_keystroke();
}

}  // namespace glymr
