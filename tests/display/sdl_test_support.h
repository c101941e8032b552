#pragma once
// Building SDL events for the display tests, which run SDL with its dummy
// video driver so that no desktop is needed.
#include <SDL.h>

#include <cstring>

namespace glymr::testing {

// Starts SDL's video on the dummy driver; SDL_Quit forgets the choice, so
// every test makes it again.
inline void use_dummy_video_driver() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }

inline SDL_Event key_down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

inline SDL_Event text_input(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    return event;
}

inline SDL_Event window_event(SDL_WindowEventID id)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

inline SDL_Event quit_event()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

}  // namespace glymr::testing
