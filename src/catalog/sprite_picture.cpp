/*
 * Turns a sprite record into bounds, pixels and a mask of drawn places by handing walk_sprite
 * different sinks, which receive the record's header and its stretches of pixels. The usual path
 * takes two walks: the first finds the bounds, which size the picture, and the second copies each
 * stretch into it. Where the size is given beforehand, one walk does both and checks each stretch
 * against the picture's edges; the two-walk path needs no such check as long as the layout comes
 * from the same record.
 */
#include "catalog/sprite_picture.h"

#include <algorithm>
#include <cstring>

namespace glymr {

namespace {

// Grows the bounds over the declared area and every stretch drawn.
class MeasureSink {
public:
    explicit MeasureSink(SpriteLayout& layout) : layout_(layout) {}

    // Sets the bounds instead of widening them, so it has to come before the first stretch. Both
    // ends are included: left 3 and right 4 give columns -3 to 4, a width of 8.
    void header(const SpriteHeader& h)
    {
        layout_.header = h;
        layout_.min_x = -h.left;
        layout_.max_x = h.right;
        layout_.min_y = -h.top;
        layout_.max_y = h.bottom;
    }

    bool row(std::int32_t, std::int32_t, std::int32_t)
    {
        ++layout_.rows;
        return true;
    }

    void span(std::int32_t x, std::int32_t y, const std::uint8_t*, std::int32_t count) { cover(x, y, count); }

private:
    void cover(std::int32_t x, std::int32_t y, std::int32_t count)
    {
        layout_.min_x = std::min(layout_.min_x, x);
        layout_.max_x = std::max(layout_.max_x, x + count - 1);
        layout_.min_y = std::min(layout_.min_y, y);
        layout_.max_y = std::max(layout_.max_y, y);
    }

    SpriteLayout& layout_;
};

class PaintSink {
public:
    PaintSink(SpritePicture& picture, const SpriteLayout& layout) : picture_(picture), layout_(layout) {}

    void header(const SpriteHeader&) {}

    void span(std::int32_t x, std::int32_t y, const std::uint8_t* pixels, std::int32_t count)
    {
        const std::size_t at = place(x, y, count);
        std::memcpy(picture_.pixels.data() + at, pixels, static_cast<std::size_t>(count));
    }

private:
    // The stretch lies inside the picture: the same walk measured it.
    std::size_t place(std::int32_t x, std::int32_t y, std::int32_t count)
    {
        // Shifts the origin-relative place so that the bounds' corner becomes index 0. With min_x
        // -3, min_y -2 and a width of 8, the place x 0, y 1 is 3 * 8 + 3 = 27.
        const std::size_t at = static_cast<std::size_t>(y - layout_.min_y) * static_cast<std::size_t>(picture_.width) +
                               static_cast<std::size_t>(x - layout_.min_x);
        std::memset(picture_.drawn.data() + at, 1, static_cast<std::size_t>(count));
        return at;
    }

    SpritePicture& picture_;
    const SpriteLayout& layout_;
};

// Measures as MeasureSink does while painting into a picture of a size known
// beforehand, whatever falls outside it noted and left out.
class FramedSink {
public:
    FramedSink(FramedSprite& framed, SpritePicture& picture, std::int32_t origin_x, std::int32_t origin_y)
        : measure_(framed.layout), framed_(framed), picture_(picture), origin_x_(origin_x), origin_y_(origin_y)
    {
    }

    void header(const SpriteHeader& h) { measure_.header(h); }

    bool row(std::int32_t x, std::int32_t y, std::int32_t count) { return measure_.row(x, y, count); }

    void span(std::int32_t x, std::int32_t y, const std::uint8_t* pixels, std::int32_t count)
    {
        // Measured before the edge check, so that the layout also covers stretches that are not
        // painted.
        measure_.span(x, y, pixels, count);
        // Added in 64 bits, since the sum of two 32-bit numbers could overflow.
        const std::int64_t column = std::int64_t{x} + origin_x_;
        const std::int64_t line = std::int64_t{y} + origin_y_;
        // A stretch that sticks out is left out whole, not clipped: in a picture 8 wide, 3 pixels
        // from column 6 would end at 9, so none of them is painted. The walk goes on, and later
        // stretches that fit are still painted.
        if (column < 0 || column + count > picture_.width || line < 0 || line >= picture_.height) {
            framed_.inside = false;
            return;
        }
        const auto at = static_cast<std::size_t>(line * picture_.width + column);
        std::memcpy(picture_.pixels.data() + at, pixels, static_cast<std::size_t>(count));
        std::memset(picture_.drawn.data() + at, 1, static_cast<std::size_t>(count));
    }

private:
    MeasureSink measure_;
    FramedSprite& framed_;
    SpritePicture& picture_;
    std::int32_t origin_x_;
    std::int32_t origin_y_;
};

}  // namespace

SpriteLayout measure_sprite(const FileImage& image, std::int32_t offset)
{
    SpriteLayout layout;
    MeasureSink sink(layout);
    // The sink fills the other fields through its reference during the walk; only the end comes
    // back as the result.
    layout.end = walk_sprite(image, offset, sink);
    return layout;
}

std::size_t count_drawn(std::span<const std::uint8_t> drawn)
{
    // Counted into one byte a block of 255 at a time, which the compiler
    // makes many bytes an instruction: an import counts each record's marks
    // several times over.
    constexpr std::size_t BLOCK = 255;
    // 255 is the most a byte can count: a block with every mark set gives 255, where one of 256
    // would wrap round to 0.
    std::size_t count = 0;
    for (std::size_t at = 0; at < drawn.size(); at += BLOCK) {
        const std::size_t end = std::min(drawn.size(), at + BLOCK);
        std::uint8_t in_block = 0;
        for (std::size_t i = at; i < end; ++i) in_block = static_cast<std::uint8_t>(in_block + (drawn[i] == 1));
        count += in_block;
    }
    return count;
}

SpritePicture undrawn_picture(std::int32_t width, std::int32_t height)
{
    SpritePicture picture;
    picture.width = width;
    picture.height = height;
    const auto area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    picture.pixels.assign(area, 0);
    picture.drawn.assign(area, 0);
    return picture;
}

SpritePicture paint_sprite(const FileImage& image, std::int32_t offset, const SpriteLayout& layout)
{
    SpritePicture picture = undrawn_picture(layout.width(), layout.height());
    PaintSink sink(picture, layout);
    walk_sprite(image, offset, sink);
    return picture;
}

FramedSprite measure_and_paint(const FileImage& image, std::int32_t offset, SpritePicture& picture,
                               std::int32_t origin_x, std::int32_t origin_y)
{
    FramedSprite framed;
    FramedSink sink(framed, picture, origin_x, origin_y);
    framed.layout.end = walk_sprite(image, offset, sink);
    return framed;
}

}  // namespace glymr
