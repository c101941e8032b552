#pragma once
// The objects the viewer's steps work on, for the loop, the key commands
// and the status line alike.
#include <cstdint>
#include <string>

#include "app/view_state.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "data/format.h"
#include "display/display.h"
#include "palette/palette_file.h"
#include "render/screen.h"
#include "system/console.h"

namespace glymr {

inline constexpr std::uint8_t KEY_ESCAPE = 27;
inline constexpr std::int32_t OVERLAY_COLOUR_INSIDE = 15;
inline constexpr std::int32_t OVERLAY_COLOUR_OUTSIDE = 0;

// The whole-run objects the viewer works on.
struct Viewer {
    FileImage& image;
    const ImageDirectory& directory;
    FormatKind kind;
    ViewState& state;
    ScreenBuffer& screen;
    Display& display;
    const Console& console;
    const std::string& typed_name;  // the file's name as the user typed it
    // The palette the user chose to start with instead of the kind's, or nullptr.
    const PaletteChoice* start_palette = nullptr;
};

}  // namespace glymr
