#include "render/sprite_encoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace glymr {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A row header keeps its pixel count in 15 bits.
constexpr std::int32_t MAX_PIXEL_COUNT = 32767;

void put_word(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

bool fits_signed_word(std::int64_t value)
{
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

std::uint16_t extent(std::int64_t reach)
{
    if (reach > std::numeric_limits<std::uint16_t>::max())
        throw std::invalid_argument("sprite reaches too far from its origin");
    return static_cast<std::uint16_t>(std::max<std::int64_t>(reach, 0));
}

std::int32_t equal_run(const std::uint8_t* pixels, std::int32_t count)
{
    std::int32_t length = 1;
    while (length < count && length < MAX_RUN && pixels[length] == pixels[0]) ++length;
    return length;
}

// Repeat runs wherever two or more equal pixels follow each other, literal
// runs for what lies between them, written at `runs`, which has room for
// 2 * count bytes (a pixel's literal run of its own takes two). Gives their
// length, or stops at `count` or more once they are no shorter than the
// pixels themselves, which are then written as they are.
std::size_t run_encode(const std::uint8_t* pixels, std::int32_t count, std::uint8_t* runs)
{
    std::uint8_t* out = runs;
    std::int32_t at = 0;
    while (at < count && out - runs < count) {
        const std::int32_t repeat = equal_run(pixels + at, count - at);
        if (repeat >= 2) {
            *out++ = static_cast<std::uint8_t>(repeat << 1 | 1);
            *out++ = pixels[at];
            at += repeat;
            continue;
        }
        std::int32_t end = at;
        while (end < count && end - at < MAX_RUN && !(end + 1 < count && pixels[end] == pixels[end + 1])) ++end;
        *out++ = static_cast<std::uint8_t>((end - at) << 1);
        std::memcpy(out, pixels + at, static_cast<std::size_t>(end - at));
        out += end - at;
        at = end;
    }
    return static_cast<std::size_t>(out - runs);
}

// `runs` is room for the row's runs, kept from row to row.
void put_row(Bytes& out, std::int64_t x, std::int64_t y, const std::uint8_t* pixels, std::int32_t count,
             PictureBytes& runs)
{
    if (!fits_signed_word(x) || !fits_signed_word(x + count - 1) || !fits_signed_word(y))
        throw std::invalid_argument("sprite pixel too far from its origin");
    if (runs.size() < 2 * static_cast<std::size_t>(count)) runs.resize(2 * static_cast<std::size_t>(count));
    const std::size_t length = run_encode(pixels, count, runs.data());
    const bool encoded = length < static_cast<std::size_t>(count);
    put_word(out, static_cast<std::uint16_t>(count << 1 | (encoded ? 1 : 0)));
    put_word(out, static_cast<std::uint16_t>(x));
    put_word(out, static_cast<std::uint16_t>(y));
    if (encoded)
        out.insert(out.end(), runs.data(), runs.data() + length);
    else
        out.insert(out.end(), pixels, pixels + count);
}

std::size_t area_of(std::int32_t width, std::int32_t height)
{
    return static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
}

}  // namespace

IndexedPicture blank_picture(std::int32_t width, std::int32_t height)
{
    const std::size_t area = area_of(width, height);
    return IndexedPicture{width, height, PictureBytes(area, 0), PictureBytes(area, 0)};
}

IndexedPicture unwritten_picture(std::int32_t width, std::int32_t height)
{
    IndexedPicture picture{width, height, {}, {}};
    picture.pixels.resize(area_of(width, height));
    picture.drawn.resize(area_of(width, height));
    return picture;
}

void mask_transparent(IndexedPicture& picture, std::uint8_t transparent)
{
    picture.drawn.resize(picture.pixels.size());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.drawn[i] = picture.pixels[i] != transparent;
}

std::vector<std::uint8_t> encode_sprite(const IndexedPicture& picture, std::int32_t origin_x, std::int32_t origin_y)
{
    if (picture.width < 0 || picture.height < 0) throw std::invalid_argument("picture with a negative size");
    const auto area = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.pixels.size() != area || picture.drawn.size() != area)
        throw std::invalid_argument("picture whose pixels do not match its size");

    Bytes out;
    PictureBytes runs;
    // Room for the usual record, grown where it needs more: the header, one
    // row header a row with its pixels as they are, and the end.
    out.reserve(10 + 6 * static_cast<std::size_t>(picture.height) + area);
    const bool empty = area == 0;
    const std::int64_t ox = origin_x;
    const std::int64_t oy = origin_y;
    put_word(out, empty ? 0 : extent(picture.width - 1 - ox));
    put_word(out, empty ? 0 : extent(ox));
    put_word(out, empty ? 0 : extent(oy));
    put_word(out, empty ? 0 : extent(picture.height - 1 - oy));

    for (std::int32_t row = 0; row < picture.height; ++row) {
        const std::size_t row_start = static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width);
        // The row's own pointer: the records' byte stores would have the vector's loaded again at every pixel.
        const std::uint8_t* drawn = picture.drawn.data() + row_start;
        std::int32_t column = 0;
        while (column < picture.width) {
            if (!drawn[column]) {
                ++column;
                continue;
            }
            // The stretch ends at the next undrawn pixel.
            const std::int32_t reach = std::min(picture.width - column, MAX_PIXEL_COUNT);
            const void* gap = std::memchr(drawn + column, 0, static_cast<std::size_t>(reach));
            const auto end = static_cast<std::int32_t>(gap ? static_cast<const std::uint8_t*>(gap) - drawn : column + reach);
            put_row(out, column - ox, row - oy, picture.pixels.data() + row_start + column, end - column, runs);
            column = end;
        }
    }
    put_word(out, 0);
    return out;
}

}  // namespace glymr
