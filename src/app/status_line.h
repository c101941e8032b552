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

// The status line for the viewer as it stands.
StatusLine status_line(const Viewer& viewer);

}  // namespace glymr
