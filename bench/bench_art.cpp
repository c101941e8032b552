/*
 * Paints one scene by arithmetic on pixel coordinates, cuts sprites out of it for encoding, and
 * tallies how an encoded record's rows are stored. shaded_scene takes each pixel's palette index
 * from the sky, planet or hull function, and scene_sprites copies windows of that picture and
 * hands them to encode_sprite. run_mix stands apart: it walks a finished record and needs no
 * picture. Nothing here draws on a random source or keeps state between calls.
 */
#include "bench_art.h"

#include <algorithm>
#include <cmath>

#include "render/screen.h"

namespace glymr::bench {

namespace {

// Colour ramps of 16 shades each, darkest first, as game palettes group them.
constexpr std::uint8_t SKY_RAMP = 0x20;
constexpr std::uint8_t PLANET_RAMP = 0x40;
constexpr std::uint8_t HULL_RAMP = 0x60;
constexpr std::uint8_t STAR = 0x0F;
constexpr std::uint8_t PANEL_LINE = HULL_RAMP;

// The level is truncated and held to 0..15 so that no colour spills into the next ramp: on row 199
// the sky's 15.92 becomes 15, index 0x2F.
std::uint8_t shade(std::uint8_t ramp, double level)
{
    return static_cast<std::uint8_t>(ramp + std::clamp(static_cast<int>(level), 0, 15));
}

// A star field that looks scattered but is the same on every run.
bool star_at(std::int32_t x, std::int32_t y)
{
    // Unsigned, because these products exceed 32 bits and must wrap; signed overflow would be
    // undefined.
    const auto hash = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    return hash % 61 == 0;
}

std::uint8_t sky(std::int32_t x, std::int32_t y)
{
    if (star_at(x, y)) return STAR;
    return shade(SKY_RAMP, y * 16.0 / SCREEN_HEIGHT);
}

// Lit from the upper left, in diagonal bands, with an ordered dither where
// the dark side fades out.
std::uint8_t planet(std::int32_t x, std::int32_t y, double dx, double dy, double radius)
{
    // The second term brightens the middle and fades to nothing at the rim. At the centre light is
    // 0.3, so level is 10.4 and the index 0x4A.
    const double light = (-dx - dy) / (radius * 1.5) + 0.3 * (1.0 - std::hypot(dx, dy) / radius);
    const double level = 8.0 + 8.0 * light;
    if (level < 4.0 && (x + y) % 2 == 0) return shade(PLANET_RAMP, level - 1.0);
    return shade(PLANET_RAMP, level);
}

// Bands five columns wide, darker every other ten rows, with a dark panel
// line every sixteen columns.
std::uint8_t hull(std::int32_t x, std::int32_t y)
{
    if (x % 16 == 0) return PANEL_LINE;
    // At x 170, row 80 gives shade 2 and row 90 gives 2 + 8 = 10.
    return shade(HULL_RAMP, (x / 5) % 8 + (y / 10) % 2 * 8);
}

bool inside_hull(std::int32_t x, std::int32_t y)
{
    // A wedge with its tip at x 170 on row 80, its left edge one column further right per row away
    // from it.
    return y >= 40 && y < 120 && x >= 170 + std::abs(y - 80) && x < 316;
}

}  // namespace

IndexedPicture shaded_scene()
{
    IndexedPicture picture = blank_picture(SCREEN_WIDTH, SCREEN_HEIGHT);
    constexpr double planet_x = 110, planet_y = 120, planet_radius = 90;
    for (std::int32_t y = 0; y < SCREEN_HEIGHT; ++y) {
        for (std::int32_t x = 0; x < SCREEN_WIDTH; ++x) {
            const double dx = x - planet_x, dy = y - planet_y;
            std::uint8_t index = sky(x, y);
            // Later layers overwrite earlier ones, so the hull covers the planet where they
            // overlap.
            if (std::hypot(dx, dy) < planet_radius) index = planet(x, y, dx, dy, planet_radius);
            if (inside_hull(x, y)) index = hull(x, y);
            const auto at = static_cast<std::size_t>(y * SCREEN_WIDTH + x);
            picture.pixels[at] = index;
            picture.drawn[at] = true;
        }
    }
    return picture;
}

std::vector<ByteString> scene_sprites(std::int32_t count)
{
    constexpr std::int32_t width = 48, height = 40;
    const IndexedPicture scene = shaded_scene();
    std::vector<ByteString> sprites;
    for (std::int32_t i = 0; i < count; ++i) {
        // The remainders keep the whole window on the screen: sprite 8 starts at 296 % 272 = 24.
        const std::int32_t left = i * 37 % (SCREEN_WIDTH - width);
        const std::int32_t top = i * 23 % (SCREEN_HEIGHT - height);
        IndexedPicture cut = blank_picture(width, height);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                // The half pixel measures from pixel centres, which keeps the ellipse symmetric:
                // columns 0 and 47 give -0.979 and 0.979.
                const double ex = (x - width / 2.0 + 0.5) / (width / 2.0);
                const double ey = (y - height / 2.0 + 0.5) / (height / 2.0);
                const auto at = static_cast<std::size_t>(y * width + x);
                cut.pixels[at] = scene.pixels[static_cast<std::size_t>((top + y) * SCREEN_WIDTH + left + x)];
                cut.drawn[at] = ex * ex + ey * ey < 1.0;
            }
        }
        sprites.push_back(encode_sprite(cut, width / 2, height / 2));
    }
    return sprites;
}

RunMix run_mix(const ByteString& record)
{
    RunMix mix;
    std::size_t at = 8;
    const auto word = [&] {
        // Low byte first.
        const auto value = static_cast<std::uint16_t>(record.at(at) | record.at(at + 1) << 8);
        at += 2;
        return value;
    };
    // A zero header ends the record. Otherwise the low bit marks an encoded row and the rest is
    // its pixel count: 0x61 is an encoded row of 48.
    for (std::uint16_t header = word(); header != 0; header = word()) {
        at += 4;
        const std::int32_t count = header >> 1;
        if ((header & 1) == 0) {
            ++mix.plain_rows;
            mix.pixels += count;
            at += static_cast<std::size_t>(count);
            continue;
        }
        ++mix.encoded_rows;
        for (std::int32_t drawn = 0; drawn < count;) {
            const std::uint8_t code = record.at(at++);
            const std::int32_t length = code >> 1;
            // Code 0x15 repeats one stored byte 10 times; 0x14 is followed by 10 bytes of its own.
            if (code & 1) {
                ++mix.repeat_runs;
                ++at;
            } else {
                ++mix.literal_runs;
                at += static_cast<std::size_t>(length);
            }
            drawn += length;
            mix.pixels += length;
        }
    }
    return mix;
}

}  // namespace glymr::bench
