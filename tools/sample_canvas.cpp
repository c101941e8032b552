/*
 * Holds full-colour pictures with a mask of painted pixels, composes them, and turns them into
 * sprite records. Drawing goes through Canvas::paint, which drops pixels outside the canvas, so
 * the drawing functions need no clipping of their own. A SpriteArt's origin ties its canvas to a
 * position: canvas column ax is drawn at x + ax - origin_x, and cropped, placed_at and stamp all
 * rest on that sum. Colours stay doubles until sprite_record asks a PaletteMatcher for the nearest
 * entry, pixel by pixel.
 */
#include "sample_canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glymr::samples {

Colour mix(Colour from, Colour to, double amount)
{
    return {from.red + (to.red - from.red) * amount, from.green + (to.green - from.green) * amount,
            from.blue + (to.blue - from.blue) * amount};
}

Colour scaled(Colour colour, double factor)
{
    return {colour.red * factor, colour.green * factor, colour.blue * factor};
}

// Negative sizes become 0, giving an empty canvas. The members are initialised in the order they
// are declared in, so width_ and height_ must stay ahead of colours_, and colours_ ahead of
// painted_, which takes its size.
Canvas::Canvas(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      colours_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
      painted_(colours_.size(), false)
{
}

bool Canvas::inside(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

std::size_t Canvas::at(std::int32_t x, std::int32_t y) const
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

void Canvas::paint(std::int32_t x, std::int32_t y, Colour colour)
{
    if (!inside(x, y)) return;
    colours_[at(x, y)] = colour;
    painted_[at(x, y)] = true;
}

void Canvas::erase(std::int32_t x, std::int32_t y)
{
    // Only the mask is cleared; colour_at still returns the old colour, so callers must ask
    // painted first.
    if (inside(x, y)) painted_[at(x, y)] = false;
}

bool Canvas::painted(std::int32_t x, std::int32_t y) const { return inside(x, y) && painted_[at(x, y)]; }

Colour Canvas::colour_at(std::int32_t x, std::int32_t y) const { return inside(x, y) ? colours_[at(x, y)] : Colour{}; }

SpriteArt cropped(const SpriteArt& art)
{
    const Canvas& from = art.canvas;
    // The bounds start inverted, so the first painted pixel sets all four.
    std::int32_t left = from.width(), top = from.height(), right = -1, bottom = -1;
    for (std::int32_t y = 0; y < from.height(); ++y) {
        for (std::int32_t x = 0; x < from.width(); ++x) {
            if (!from.painted(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {Canvas(0, 0), art.origin_x, art.origin_y};
    // The origin moves with the cut: with left 30, an origin of 50 becomes 20 and each pixel is
    // still drawn where it was.
    SpriteArt result{Canvas(right - left + 1, bottom - top + 1), art.origin_x - left, art.origin_y - top};
    for (std::int32_t y = top; y <= bottom; ++y)
        for (std::int32_t x = left; x <= right; ++x)
            if (from.painted(x, y)) result.canvas.paint(x - left, y - top, from.colour_at(x, y));
    return result;
}

SpriteArt placed_at(SpriteArt art, std::int32_t x, std::int32_t y)
{
    // A smaller origin draws the art further right: origin 10 placed at column 160 becomes -150,
    // and canvas column 10 lands on 160.
    art.origin_x -= x;
    art.origin_y -= y;
    return art;
}

void stamp(Canvas& canvas, const SpriteArt& art, std::int32_t x, std::int32_t y)
{
    for (std::int32_t ay = 0; ay < art.canvas.height(); ++ay)
        for (std::int32_t ax = 0; ax < art.canvas.width(); ++ax)
            if (art.canvas.painted(ax, ay))
                canvas.paint(x + ax - art.origin_x, y + ay - art.origin_y, art.canvas.colour_at(ax, ay));
}

SpriteArt tinted(SpriteArt art, Colour colour)
{
    Canvas& canvas = art.canvas;
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x) {
            if (!canvas.painted(x, y)) continue;
            const Colour c = canvas.colour_at(x, y);
            // The weights add up to 1, so this runs from 0 to 1 for components of 0 to 63. Black
            // still gets a quarter of the tint, and a brightness of 0.625 or more gets all of it.
            const double brightness = (0.3 * c.red + 0.55 * c.green + 0.15 * c.blue) / 63;
            canvas.paint(x, y, scaled(colour, 0.25 + 0.75 * std::min(1.0, brightness * 1.6)));
        }
    }
    return art;
}

namespace {

// The clamp keeps the memo index in range when mixing or scaling overshoots: 70.2 gives 63, -3
// gives 0.
std::int32_t component(double value) { return std::clamp(static_cast<std::int32_t>(std::lround(value)), 0, 63); }

}  // namespace

// The palette is held by reference and must outlive the matcher.
PaletteMatcher::PaletteMatcher(const Palette& palette) : palette_(palette), memo_(64 * 64 * 64, -1) {}

std::uint8_t PaletteMatcher::nearest(Colour colour)
{
    const std::int32_t red = component(colour.red);
    const std::int32_t green = component(colour.green);
    const std::int32_t blue = component(colour.blue);
    // Colour (1, 2, 3) has index (1 * 64 + 2) * 64 + 3 = 4227. The reference lets the search below
    // store its result in the same slot.
    std::int16_t& known = memo_[static_cast<std::size_t>((red * 64 + green) * 64 + blue)];
    if (known >= 0) return static_cast<std::uint8_t>(known);

    // The eye is most sensitive to green and least to blue.
    std::int32_t best = 0;
    std::int32_t best_distance = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t entry = 0; entry < 256; ++entry) {
        const auto at = static_cast<std::size_t>(entry) * 3;
        const std::int32_t dr = palette_[at] - red;
        const std::int32_t dg = palette_[at + 1] - green;
        const std::int32_t db = palette_[at + 2] - blue;
        const std::int32_t distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // Strictly less, so of equally close entries the lowest wins.
        if (distance < best_distance) {
            best = entry;
            best_distance = distance;
        }
    }
    known = static_cast<std::int16_t>(best);
    return static_cast<std::uint8_t>(best);
}

ByteString sprite_record(const SpriteArt& art, PaletteMatcher& matcher)
{
    const Canvas& canvas = art.canvas;
    IndexedPicture picture = blank_picture(canvas.width(), canvas.height());
    for (std::int32_t y = 0; y < canvas.height(); ++y) {
        for (std::int32_t x = 0; x < canvas.width(); ++x) {
            if (!canvas.painted(x, y)) continue;
            const auto at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width()) + static_cast<std::size_t>(x);
            picture.pixels[at] = matcher.nearest(canvas.colour_at(x, y));
            // Any entry, 0 included, can be a match, so the mask is carried over separately.
            picture.drawn[at] = true;
        }
    }
    return encode_sprite(picture, art.origin_x, art.origin_y);
}

}  // namespace glymr::samples
