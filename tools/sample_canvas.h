#pragma once
// The sample pictures are painted in full colour first and matched to a
// palette only when they become sprite records, so the same art comes out
// right under whichever colour table a file's kind selects.
#include <cstdint>
#include <vector>

#include "data/container_writer.h"
#include "render/palette.h"
#include "render/sprite_encoder.h"

namespace glymr::samples {

// Red, green and blue as 6-bit intensities, 0..63, before rounding.
struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
};

Colour mix(Colour from, Colour to, double amount);
Colour scaled(Colour colour, double factor);

// A picture with a mask: only painted pixels belong to the sprite.
class Canvas {
public:
    Canvas(std::int32_t width, std::int32_t height);

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

    // Painting outside the canvas does nothing.
    void paint(std::int32_t x, std::int32_t y, Colour colour);
    void erase(std::int32_t x, std::int32_t y);
    bool painted(std::int32_t x, std::int32_t y) const;
    Colour colour_at(std::int32_t x, std::int32_t y) const;

private:
    bool inside(std::int32_t x, std::int32_t y) const;
    std::size_t at(std::int32_t x, std::int32_t y) const;

    std::int32_t width_;
    std::int32_t height_;
    std::vector<Colour> colours_;
    std::vector<bool> painted_;
};

// A canvas and where the sprite's origin lies on it (possibly outside it).
struct SpriteArt {
    Canvas canvas;
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
};

// The same art on the smallest canvas that holds every painted pixel.
SpriteArt cropped(const SpriteArt& art);

// For a sprite drawn at screen origin (0, 0): the art moved so that its own
// origin lands on screen column x, row y.
SpriteArt placed_at(SpriteArt art, std::int32_t x, std::int32_t y);

// Paints the painted pixels of `art` onto `canvas` with the art's origin at
// column x, row y of the canvas.
void stamp(Canvas& canvas, const SpriteArt& art, std::int32_t x, std::int32_t y);

// The art in shades of one colour, by the brightness of its pixels, as a
// monochrome display shows it.
SpriteArt tinted(SpriteArt art, Colour colour);

// Finds, for a colour, the palette entry that looks closest to it.
class PaletteMatcher {
public:
    explicit PaletteMatcher(const Palette& palette);

    std::uint8_t nearest(Colour colour);

private:
    const Palette& palette_;
    // Entry per rounded 6-bit colour, -1 until first asked for.
    std::vector<std::int16_t> memo_;
};

// The sprite record of `art`, its colours matched in `matcher`'s palette.
ByteString sprite_record(const SpriteArt& art, PaletteMatcher& matcher);

}  // namespace glymr::samples
