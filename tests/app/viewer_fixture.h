#pragma once
// Small files and a headless run of the viewer over them.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/viewer.h"
#include "display/headless_display.h"

namespace glymr::testing {

// One-pixel sprite record: no extents, a plain row of one pixel of `colour`
// at (x, 0), then the terminator. 17 bytes.
std::vector<std::uint8_t> one_pixel_sprite(std::int16_t x, std::uint8_t colour);

// An SHP file: a flat table of `sprites` entries, then those sprites, the
// n-th putting colour 0x20 + n at x = n.
std::vector<std::uint8_t> shp_file(int sprites);
// Offset of the n-th sprite of shp_file.
std::int32_t shp_sprite_offset(int sprites, int n);

// The file name run_viewer's viewer is told the user typed.
inline const std::string TYPED_NAME = "data/Sprites.shp";

// What a run of the viewer left behind.
struct ViewerRun {
    std::unique_ptr<HeadlessDisplay> display;
    ViewState state;
    std::unique_ptr<ScreenBuffer> screen = std::make_unique<ScreenBuffer>();
    FileImage image;
    std::string console;
    int result = 0;
};

// Runs view_loop over `bytes` as a file of `kind` whose detection gave the
// origin (origin_x, origin_y), typing `script`, then Escape.
ViewerRun run_viewer(const std::vector<std::uint8_t>& bytes, FormatKind kind, std::int32_t origin_x,
                     std::int32_t origin_y, std::vector<HeadlessDisplay::KeyBatch> script,
                     const std::string& snapshot_base = "GLYMR", const PaletteChoice* start_palette = nullptr);

}  // namespace glymr::testing
