#pragma once
// What an X server's error report does to the viewer.

namespace glymr {

// From now on an error report of the X server ends the program with status 1,
// as Xlib's own answer does, except the one kind that is harmless here (see
// the definition), which is told on standard error and passed over.
void answer_x_errors();

}  // namespace glymr
