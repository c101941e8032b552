#pragma once
// SDL's keyboard and window events as the old console's key codes. Characters
// come from text input, so the keyboard layout decides what a key types;
// key-down events give only the control keys and the keys without a
// character, which give 0 and their PC scan code.
#include <SDL.h>

#include "display/key_queue.h"

namespace glymr {

// What the window has to do about an event besides queueing keystrokes.
enum class WindowRequest {
    none,
    repaint,            // show the last picture again (exposed, resized, restored)
    rebuild,            // the renderer lost its textures
    toggle_fullscreen,  // Alt+Enter
};

class KeyTranslator {
public:
    // Queues the keystrokes `event` gives. Closing the window gives one
    // Escape; key events after that are ignored.
    WindowRequest translate(const SDL_Event& event, KeyQueue& keys);

private:
    // The close button and SDL's quit request both arrive; one Escape.
    WindowRequest window_closed(KeyQueue& keys);
    WindowRequest key_down(const SDL_KeyboardEvent& event, KeyQueue& keys);
    void text_input(const SDL_TextInputEvent& event, KeyQueue& keys);

    // The last key-down was taken with Ctrl or Alt, so the text SDL sends
    // after it is not a typed character.
    bool drop_text_ = false;
    bool closed_ = false;
};

}  // namespace glymr
