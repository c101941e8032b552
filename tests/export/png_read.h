#pragma once
// Reading an exported PNG back with libpng, as it is stored: the colour
// type, the palette and its transparency entries, and the raw rows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace glymr::testing {

struct StoredPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = -1;
    std::vector<std::uint8_t> palette;  // red, green, blue per entry
    std::vector<std::uint8_t> alpha;    // the tRNS entries, if any
    std::vector<std::uint8_t> pixels;   // rows as stored, back to back
    std::string error;                  // empty when the file read cleanly
};

StoredPng read_png(const std::filesystem::path& path);

}  // namespace glymr::testing
