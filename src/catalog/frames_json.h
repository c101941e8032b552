#pragma once
// The list of frames beside a sheet or an animation, in the JSON-hash
// layout that sprite-sheet tools write and game frameworks read:
//
//   {"frames": {
//     "FIGHTER_0000.png": {"frame": {"x": 4, "y": 4, "w": 35, "h": 30}, "rotated": false, "trimmed": false,
//       "spriteSourceSize": {"x": 0, "y": 0, "w": 35, "h": 30}, "sourceSize": {"w": 35, "h": 30},
//       "pivot": {"x": 0.5, "y": 0.5}, "duration": 100,
//       "glymmer": {"number": 0, "index": 0, "offset": 2871, "origin": {"x": 17, "y": 15}}},
//     ...},
//    "meta": {"app": "glymr-export", "version": "4.0", "image": "FIGHTER_sheet.png", "format": "I8",
//      "size": {"w": 1020, "h": 300}, "scale": "1", "glymmer": {"undrawn": "transparent"}}}
//
// Each frame is a whole cell (or the whole canvas of an animation), so it
// is never trimmed and its source is its own size; "pivot" is the sprite's
// origin as a fraction of the frame, "glymmer" the picture's number, the
// directory entry (null for a record only the scan finds), the record's
// offset and the origin in the frame's pixels. The frames follow in the
// export's order, which is the animation's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/sheet_layout.h"

namespace glymr {

// What a sheet shows where no row draws: transparent (the sheet to edit),
// or for looking at only a checkerboard or one palette index.
enum class SheetUndrawn { transparent, checkerboard, background };

struct ListedFrame {
    std::string name;  // the picture's file name
    FrameRect frame;
    std::int32_t origin_x = 0;  // in the frame's pixels, from its top left corner
    std::int32_t origin_y = 0;
    std::int32_t number = 0;
    std::int32_t index = -1;  // -1 for a record only the scan finds
    std::int32_t offset = 0;
    std::int32_t duration = 0;  // milliseconds
};

struct FrameList {
    std::string image;  // the file name of the sheet or animation, beside the list
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t scale = 1;
    bool rgba = false;  // 8-bit indexed otherwise
    SheetUndrawn undrawn = SheetUndrawn::transparent;
    std::vector<ListedFrame> frames;
};

std::string frames_json(const FrameList& list);

// Empty when `text` is such a list, read into `list`; otherwise what is
// wrong with it, naming the frame. The work grows with the text.
std::string read_frames_json(std::string_view text, FrameList& list);

// The list's file name beside the picture `image`: its stem and ".json".
std::string frames_json_name(const std::string& image);

}  // namespace glymr
