#pragma once
// The viewer's status line: which file, where the cursor stands in it and how
// the picture is drawn, shown with every frame (as the window's title).
#include <string>

#include "app/viewer_world.h"

namespace glymr {

struct StatusLine {
    std::string text;
    // What became of the snapshot the last command asked for; shown beside
    // the text for a moment, empty when there was none.
    std::string note;
};

// The name of the colours on screen: the chosen palette's while it is
// current, a built-in table's, or VGA for the colours the graphics mode
// starts with.
std::string palette_label(const Viewer& viewer);

// The status line for the viewer as it stands.
StatusLine status_line(const Viewer& viewer);

}  // namespace glymr
