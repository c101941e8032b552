#pragma once
// Whether a window manager looks after the viewer's window. Without one (a
// bare X server, a kiosk) nothing honours a request for fullscreen, yet SDL
// takes the window for fullscreen all the same.
#include <SDL.h>

namespace glymr {

// True unless the window is on an X server that no window manager serves:
// one that owns the screen's WM_Sn selection, or announces itself on the root
// window as the extended window manager hints ask.
bool window_manager_present(SDL_Window* window);

}  // namespace glymr
