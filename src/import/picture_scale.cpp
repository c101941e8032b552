/*
 * Turns a picture enlarged by a whole factor back into one pixel a block, refusing it if any block
 * is not of one colour. unscale_picture compares every pixel with its block's top left one through
 * same_colour and builds the small picture aside, so a refused picture is left unchanged. block_of
 * does the matching division for single coordinates, negative ones included. The scale must be
 * above zero throughout.
 */
#include "import/picture_scale.h"

#include <algorithm>

#include "system/count_words.h"

namespace glymr {

namespace {

constexpr std::size_t RGBA_BYTES = 4;

// Two pixels below the threshold match whatever their colours or indices. Otherwise indexed pixels
// match by index, so two palette entries of equal colour still differ.
bool same_colour(const ReadPicture& picture, std::size_t a, std::size_t b, std::uint8_t alpha_threshold)
{
    const std::uint8_t* p = &picture.rgba[RGBA_BYTES * a];
    const std::uint8_t* q = &picture.rgba[RGBA_BYTES * b];
    if (p[3] < alpha_threshold && q[3] < alpha_threshold) return true;
    return picture.indexed ? picture.indices[a] == picture.indices[b] : std::equal(p, p + RGBA_BYTES, q);
}

}  // namespace

std::int32_t block_of(std::int32_t at, std::int32_t scale)
{
    // Rounds down, where plain division rounds towards zero: at scale 4, -1 and -4 give -1 and -5
    // gives -2. 64 bits hold the negated lowest value.
    return at >= 0 ? at / scale : -((-std::int64_t{at} + scale - 1) / scale);
}

std::string unscale_picture(ReadPicture& picture, std::int32_t scale, std::uint8_t alpha_threshold)
{
    const std::string blocks = std::to_string(scale) + " x " + std::to_string(scale);
    if (picture.width % scale != 0 || picture.height % scale != 0)
        return "it is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
               " pixels, no whole number of the " + blocks + " blocks of its --scale " + std::to_string(scale) +
               " export";
    const auto n = static_cast<std::size_t>(scale);
    const auto width = static_cast<std::size_t>(picture.width);
    const std::size_t small_width = width / n;
    const std::size_t small_height = static_cast<std::size_t>(picture.height) / n;
    ReadPicture small;
    small.indexed = picture.indexed;
    // Copied whole, so the indices keep their meaning; the origin is carried over undivided.
    small.palette = picture.palette;
    small.origin = picture.origin;
    small.width = static_cast<std::int32_t>(small_width);
    small.height = static_cast<std::int32_t>(small_height);
    small.rgba.assign(RGBA_BYTES * small_width * small_height, 0);
    if (picture.indexed) small.indices.assign(small_width * small_height, 0);
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // At scale 4 in a picture 8 wide, pixel (6, 5) has its corner at (4, 4), index 36.
            const std::size_t corner = (y - y % n) * width + (x - x % n);
            if (!same_colour(picture, y * width + x, corner, alpha_threshold))
                return "the " + blocks + " block " + point_text(x / n, y / n) + " (pixels " + point_text(x - x % n, y - y % n) +
                       " to " + point_text(x - x % n + n - 1, y - y % n + n - 1) + ") is not one colour: pixel " +
                       point_text(x, y) + " differs from " + point_text(x - x % n, y - y % n) + "; each block of a --scale " +
                       std::to_string(scale) + " export is one pixel of the sprite";
            // Only the corner is written, so a block of mixed transparent pixels takes the
            // corner's colour and index.
            if (x % n != 0 || y % n != 0) continue;
            const std::size_t to = (y / n) * small_width + x / n;
            std::copy_n(&picture.rgba[RGBA_BYTES * corner], RGBA_BYTES, &small.rgba[RGBA_BYTES * to]);
            if (picture.indexed) small.indices[to] = picture.indices[corner];
        }
    }
    picture = std::move(small);
    return "";
}

}  // namespace glymr
