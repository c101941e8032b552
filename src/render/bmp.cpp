/*
 * Builds the snapshot in one fixed-size array, then hands it to write_output_file in a single
 * call. encode_bmp fills the array strictly front to back through one advancing pointer, so the
 * order of its writes is the file's layout. Headers, palette and rows must add up to exactly
 * BMP_FILE_BYTES: 14 + 40 + 1024 + 64000 = 65078.
 */
#include "render/bmp.h"

#include <cstring>
#include <string_view>

namespace glymr {

namespace {

constexpr std::uint32_t INFO_HEADER_BYTES = 40;
constexpr std::uint32_t PALETTE_ENTRIES = 256;

// Appends little-endian fields, byte by byte.
struct FieldWriter {
    std::uint8_t* at;

    void u8(std::uint32_t value) { *at++ = static_cast<std::uint8_t>(value); }
    void u16(std::uint32_t value)
    {
        u8(value);
        u8(value >> 8);
    }
    // Low half first: 1078, or 0x0436, goes out as 36 04 00 00.
    void u32(std::uint32_t value)
    {
        u16(value);
        u16(value >> 16);
    }
};

// The 6-bit intensities of the screen become 8-bit ones with the low two bits 0.
std::uint8_t widen(std::uint8_t component)
{
    // 63 becomes 252, not 255; a component above 63 would lose its top bits in the cast.
    return static_cast<std::uint8_t>(component << 2);
}

}  // namespace

void encode_bmp(const ScreenBuffer& screen, const Palette& palette, BmpBytes& out)
{
    FieldWriter w{out.data()};
    w.u8('B');
    w.u8('M');
    w.u32(BMP_FILE_BYTES);
    w.u32(0);
    w.u32(BMP_PIXEL_OFFSET);

    w.u32(INFO_HEADER_BYTES);
    w.u32(SCREEN_WIDTH);
    w.u32(SCREEN_HEIGHT);  // positive: the rows are stored bottom-up
    w.u16(1);              // colour planes
    w.u16(8);              // bits per pixel
    w.u32(0);              // no compression
    w.u32(SCREEN_PIXELS);
    w.u32(0);  // horizontal resolution
    w.u32(0);  // vertical resolution
    w.u32(PALETTE_ENTRIES);
    w.u32(PALETTE_ENTRIES);

    for (std::size_t i = 0; i < PALETTE_ENTRIES; ++i) {
        // BMP palette entries run blue, green, red, then a zero byte, the reverse of the palette's
        // own order.
        w.u8(widen(palette[3 * i + 2]));
        w.u8(widen(palette[3 * i + 1]));
        w.u8(widen(palette[3 * i]));
        w.u8(0);
    }

    for (std::int32_t row = SCREEN_HEIGHT - 1; row >= 0; --row) {
        // Rows need no padding, as 320 is already a multiple of the four bytes BMP aligns to.
        std::memcpy(w.at, screen.bytes.data() + row * SCREEN_WIDTH, SCREEN_WIDTH);
        w.at += SCREEN_WIDTH;
    }
}

int save_bmp(const std::string& name, const ScreenBuffer& screen, const Palette& palette, const Console& console,
             SaveMode mode)
{
    BmpBytes bytes;
    encode_bmp(screen, palette, bytes);

    const OutputStatus status =
        write_output_file(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), mode);
    if (status.ok()) return 0;
    console.say(status.step == OutputStep::create ? "Unable to open " + name + " for writing.\n"
                                                  : "Unable to write " + name + ".\n");
    return -1;
}

}  // namespace glymr
