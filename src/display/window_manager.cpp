/*
 * Asks the X server for either sign of a window manager, and answers true wherever that question
 * does not apply or cannot be put.
 */
#include "display/window_manager.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace glymr {
namespace {

bool root_has_property(Display* x, Window root, const char* name)
{
    // True means look up only: a name the server has never seen cannot be a property of the root
    // window, so None settles it.
    const Atom property = XInternAtom(x, name, True);
    if (property == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* value = nullptr;
    const int status =
        XGetWindowProperty(x, root, property, 0, 1, False, XA_WINDOW, &type, &format, &items, &left, &value);
    if (value != nullptr) XFree(value);
    return status == Success && type == XA_WINDOW && items == 1;
}

}  // namespace

bool window_manager_present(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before SDL_GetWindowWMInfo reads the structure.
    SDL_VERSION(&info.version);
    // Other systems show windows through a compositor, which does fullscreen.
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    Display* x = info.info.x11.display;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, info.info.x11.window, &attributes) == 0) return true;
    const int screen = XScreenNumberOfScreen(attributes.screen);
    // The selection is named per screen, so screen 0 is asked for WM_S0.
    const std::string selection = "WM_S" + std::to_string(screen);
    const Atom manager = XInternAtom(x, selection.c_str(), False);
    return XGetSelectionOwner(x, manager) != None || root_has_property(x, attributes.root, "_NET_SUPPORTING_WM_CHECK");
}

}  // namespace glymr
