#pragma once
// The 320x200 picture being composed. The storage is 64 KiB so that every
// 16-bit pixel address exists: a pixel at column c, row r is byte
// (320 * r + c) mod 65536, nothing is clipped and nothing leaves the storage.
// Bytes 64000..65535 are never shown, cleared or saved.
#include <array>
#include <cstdint>

namespace glymr {

inline constexpr std::int32_t SCREEN_WIDTH = 320;
inline constexpr std::int32_t SCREEN_HEIGHT = 200;
inline constexpr std::int32_t SCREEN_PIXELS = SCREEN_WIDTH * SCREEN_HEIGHT;
inline constexpr std::int32_t SCREEN_STORAGE = 65536;

struct ScreenBuffer {
    std::array<std::uint8_t, SCREEN_STORAGE> bytes{};
};

// Computed in unsigned arithmetic, which wraps, so that every column and row,
// however far off the picture, gives its byte modulo 65536.
inline std::uint16_t pixel_address(std::int32_t column, std::int32_t row)
{
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(SCREEN_WIDTH) * static_cast<std::uint32_t>(row) +
                                      static_cast<std::uint32_t>(column));
}

inline void put_pixel(ScreenBuffer& screen, std::int32_t column, std::int32_t row, std::uint8_t index)
{
    screen.bytes[pixel_address(column, row)] = index;
}

inline std::uint8_t get_pixel(const ScreenBuffer& screen, std::int32_t column, std::int32_t row)
{
    return screen.bytes[pixel_address(column, row)];
}

// Fills the visible 64000 bytes with index 0.
void clear_screen(ScreenBuffer& screen);

}  // namespace glymr
