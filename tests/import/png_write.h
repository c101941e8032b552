#pragma once
// Writing test pictures as a paint program might save them: any colour type
// and bit depth libpng writes, interlaced or not.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace glymr::testing {

struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colour_type = 6;  // PNG_COLOR_TYPE_RGBA
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows;     // packed as stored, rows back to back
    std::vector<std::uint8_t> palette;  // red, green, blue per entry
    std::vector<std::uint8_t> alpha;    // tRNS entries of a palette picture
};

void write_png(const std::filesystem::path& path, const PngLayout& layout);

}  // namespace glymr::testing
