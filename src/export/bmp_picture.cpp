/*
 * Builds an 8-bit indexed BMP in memory as one string. The little-endian helpers append headers
 * and colour table, then each source row is expanded once and repeated for the vertical scale. The
 * sizes in the headers are worked out before a byte is written, so they must match what the later
 * steps append.
 */
#include "export/bmp_picture.h"

#include "catalog/picture_colours.h"

namespace glymr {

namespace {

constexpr std::uint32_t FILE_HEADER_BYTES = 14;
constexpr std::uint32_t INFO_HEADER_BYTES = 40;
constexpr std::uint32_t PALETTE_ENTRIES = 256;
// 14 + 40 + 4 * 256 = 1078, where the first row of pixels starts.
constexpr std::uint32_t PIXEL_OFFSET = FILE_HEADER_BYTES + INFO_HEADER_BYTES + 4 * PALETTE_ENTRIES;

void put_u8(std::string& out, std::uint32_t value) { out.push_back(static_cast<char>(value & 0xFF)); }

void put_u16(std::string& out, std::uint32_t value)
{
    // Low byte first, as BMP requires; put_u8 masks the higher bits away, so callers can pass the
    // value unmasked.
    put_u8(out, value);
    put_u8(out, value >> 8);
}

void put_u32(std::string& out, std::uint32_t value)
{
    put_u16(out, value);
    put_u16(out, value >> 16);
}

}  // namespace

std::string encode_bmp_picture(const SpritePicture& picture, const WideColours& palette, std::int32_t scale,
                               std::uint8_t background)
{
    const auto width = static_cast<std::uint32_t>(picture.width * scale);
    const auto height = static_cast<std::uint32_t>(picture.height * scale);
    // Rounds up to a multiple of 4: a width of 5 gives 8, a width of 8 stays 8.
    const std::uint32_t stride = (width + 3) / 4 * 4;
    const std::uint32_t pixel_bytes = stride * height;

    std::string out;
    out.reserve(PIXEL_OFFSET + pixel_bytes);
    out += "BM";
    put_u32(out, PIXEL_OFFSET + pixel_bytes);
    put_u32(out, 0);
    put_u32(out, PIXEL_OFFSET);

    put_u32(out, INFO_HEADER_BYTES);
    put_u32(out, width);
    put_u32(out, height);  // positive: the rows are stored bottom-up
    put_u16(out, 1);       // colour planes
    put_u16(out, 8);       // bits per pixel
    put_u32(out, 0);       // no compression
    put_u32(out, pixel_bytes);
    put_u32(out, 0);  // horizontal resolution
    put_u32(out, 0);  // vertical resolution
    put_u32(out, PALETTE_ENTRIES);
    put_u32(out, PALETTE_ENTRIES);

    // BMP stores each colour as blue, green, red and a zero byte, so the palette's triples are
    // read backwards.
    for (std::size_t i = 0; i < PALETTE_ENTRIES; ++i) {
        put_u8(out, palette[3 * i + 2]);
        put_u8(out, palette[3 * i + 1]);
        put_u8(out, palette[3 * i]);
        put_u8(out, 0);
    }

    std::string row(stride, '\0');
    for (std::int32_t y = picture.height - 1; y >= 0; --y) {
        scaled_index_row(picture, y, scale, background, reinterpret_cast<std::uint8_t*>(row.data()));
        for (std::int32_t copy = 0; copy < scale; ++copy) out += row;
    }
    return out;
}

}  // namespace glymr
