#include "display/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstdlib>

namespace glymr {
namespace {

// SDL wakes its own wait for events by sending the window a message over a
// second connection to the X server. When Escape closes the window right
// after such a message, the server may take the window away first; the
// message then fails, harmlessly, and the report arrives as SDL closes that
// connection, where Xlib's own answer would end the viewer with status 1
// after a normal end.
int on_x_error(Display* x, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        // Told where Xlib's own answer tells errors, and passed over.
        std::fprintf(stderr, "glymr: an X event for window 0x%lx, which had gone, was dropped\n", error->resourceid);
        return 0;
    }
    char text[256] = "";
    XGetErrorText(x, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X Error of failed request: %s (request code %d, resource 0x%lx)\n", text,
                 error->request_code, error->resourceid);
    std::exit(1);
}

}  // namespace

void answer_x_errors()
{
    XSetErrorHandler(on_x_error);
}

}  // namespace glymr
