#pragma once
// The viewer's state for the whole run.
#include <cstdint>
#include <string>

namespace glymr {

struct ViewState {
    std::int32_t cursor = 0;
    std::int32_t image_index = 0;
    std::int32_t bookmark = 0;
    std::int32_t decode_end = 0;
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    std::int32_t overlay_colour = 15;
    std::int32_t show_frame = 0;
    std::int32_t clear_each_frame = 1;
    std::int32_t show_overlay = 1;
    std::int32_t snapshot_counter = 0;
    std::string snapshot_name;
    // What became of the snapshot the last command asked for; empty when it
    // asked for none.
    std::string snapshot_note;
};

}  // namespace glymr
