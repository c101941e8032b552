#pragma once
// The interactive viewer: one frame per key command until Escape.
#include <cstdint>
#include <string>

#include "app/viewer_world.h"
#include "data/file_image.h"
#include "display/display.h"

namespace glymr {

// Asks for a key, enters graphics mode and runs frames until Escape, then
// closes the viewer. `state` comes in with the origin detection chose.
// 0 after Escape; -1 when graphics mode could not be entered (the file image
// is released then too).
int view_loop(const std::string& snapshot_base, const Viewer& viewer);

// The viewer's steps, for the loop above and for a caller that hands keys in
// one at a time as they come:
// Enters graphics mode, makes the kind's palette current, puts the state at
// the first directory entry and shows the first frame. 0, or -1 when graphics
// mode could not be entered (the file image is released then too).
int start_viewing(const std::string& snapshot_base, const Viewer& viewer);
// Acts on one key command and shows the frame that follows it, with its
// status line; on Escape closes the viewer instead and gives true.
bool view_command(std::uint8_t command, const Viewer& viewer);

// Puts the viewer on directory entry `index` (as , and . reach it) or, with
// an index outside the directory, on `cursor` alone (as the byte steps
// reach it), and shows the frame that follows, as after a key command.
void view_at(std::int32_t index, std::int32_t cursor, const Viewer& viewer);

// Waits for a keystroke, then empties the keyboard: keys pressed while the
// frame was drawn do not queue up, only the last one counts.
std::uint8_t read_command(Display& display);

// Releases the file image, then returns the display to text mode.
void close_viewer(FileImage& image, Display& display);

// Composes the frame for the current state into the screen (steps 1 to 4 of
// every frame: clear, sprite, overlay colour, numbers).
void compose_frame(const Viewer& viewer);

}  // namespace glymr
