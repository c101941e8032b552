#pragma once
// The 320x200 8-bit BMP snapshot of the screen.
#include <array>
#include <cstdint>
#include <string>

#include "system/console.h"
#include "system/safe_output.h"
#include "render/palette.h"
#include "render/screen.h"

namespace glymr {

inline constexpr std::size_t BMP_FILE_BYTES = 65078;
inline constexpr std::size_t BMP_PIXEL_OFFSET = 1078;
using BmpBytes = std::array<std::uint8_t, BMP_FILE_BYTES>;

// The whole file, built in memory from the visible picture and `palette`.
void encode_bmp(const ScreenBuffer& screen, const Palette& palette, BmpBytes& out);

// Writes the snapshot to `name`, complete or not at all. 0 when it is in
// place; -1 after printing why not.
int save_bmp(const std::string& name, const ScreenBuffer& screen, const Palette& palette, const Console& console,
             SaveMode mode = SaveMode::replace);

}  // namespace glymr
