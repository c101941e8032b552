#pragma once
// The runs of one run-encoded row, decoded into a row of their own so that
// the row reaches its sink as one stretch of pixels.
#include <array>
#include <cstdint>

#include "render/sprite_reader.h"

namespace glymr {

// The longest row a row header can declare, and the longest run.
inline constexpr std::int32_t MAX_PIXEL_COUNT = 32767;
inline constexpr std::int32_t MAX_RUN_LENGTH = 127;
// Runs are stored in whole blocks; the tail of a run's last block spills
// into room the next run overwrites.
inline constexpr std::int32_t RUN_BLOCK = 16;

// A row's pixel count, the overshoot of its last run, and the spill.
using RowPixels = std::array<std::uint8_t, MAX_PIXEL_COUNT + MAX_RUN_LENGTH + RUN_BLOCK>;

struct DecodedRuns {
    std::int32_t drawn = 0;  // pixels decoded, the last run's overshoot included
    bool cut = false;        // the image ended inside the row
};

// The runs of one row, until they reach `pixel_count`. A run is drawn whole,
// also past the count; a run code, repeat value or literal byte is used only
// when another byte of the image follows it.
DecodedRuns decode_runs(SpriteReader& reader, std::int32_t pixel_count, RowPixels& row);

}  // namespace glymr
