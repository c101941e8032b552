#pragma once
// One walk over a sprite record, shared by everything that decodes sprites.
// The walk reads the four extents and the rows and hands what it finds to a
// sink: first the extents, then every stretch of pixels a row draws, placed
// relative to the sprite's origin. Where the pixels land is the sink's affair.
#include <algorithm>
#include <concepts>
#include <cstdint>

#include "data/file_image.h"

namespace glymr {

// How far a sprite reaches from its origin; only the box and frame use it.
struct SpriteHeader {
    std::uint16_t right = 0;
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t bottom = 0;
};

// Where a walk ended. A normal end is the terminator; `end` is then the
// offset just past it. A record cut by the end of the image has `end` = size;
// one that a sink turned down has `end` where it stopped reading.
struct SpriteWalkEnd {
    bool ended_normally = false;
    std::int32_t end = 0;
};

// `header` once, then `span` (count bytes of the image, drawn left to right)
// and `fill` (count times one index) with (x, y) the first pixel's column and
// row relative to the origin; the pixels after it follow at x + 1, x + 2 ...
template <typename Sink>
concept SpriteSink = requires(Sink& sink, const SpriteHeader& header, std::int32_t x, std::int32_t y,
                              const std::uint8_t* pixels, std::uint8_t index, std::int32_t count) {
    sink.header(header);
    sink.span(x, y, pixels, count);
    sink.fill(x, y, index, count);
};

// A sink that also wants each row record before its pixels: `row` gets the
// row's first column and row relative to the origin and its pixel count, and
// ends the walk by giving false.
template <typename Sink>
concept SpriteRowSink = requires(Sink& sink, std::int32_t x, std::int32_t y, std::int32_t pixel_count) {
    { sink.row(x, y, pixel_count) } -> std::convertible_to<bool>;
};

// The read position in a record. Every offset outside the image, before its
// first byte as well as at or past its end, reads as 0 and does not advance,
// so a cursor below 0 behaves like one past the end.
class SpriteReader {
public:
    SpriteReader(const FileImage& image, std::int32_t cursor)
        : data_(image.data.data()), size_(image.size), position_(cursor)
    {
    }

    std::int32_t position() const { return position_; }

    std::uint8_t next_byte()
    {
        if (position_ < 0 || position_ >= size_) return 0;
        return data_[position_++];
    }

    std::uint16_t next_word()
    {
        const std::uint8_t low = next_byte();
        const std::uint8_t high = next_byte();
        return static_cast<std::uint16_t>(low | high << 8);
    }

    // How many of the next `count` bytes may be drawn. A pixel byte, run code
    // or repeat value is used only when another byte of the image follows it:
    // a complete record always ends with its terminator, and the last byte of
    // a cut one is never trusted.
    std::int32_t usable(std::int32_t count) const
    {
        if (position_ < 0 || position_ >= size_) return 0;
        return std::min(count, size_ - 1 - position_);
    }

    // The next bytes, for a span; only after usable() said they may be taken.
    const std::uint8_t* here() const { return data_ + position_; }
    void skip(std::int32_t count) { position_ += count; }

private:
    const std::uint8_t* data_;
    std::int32_t size_;
    std::int32_t position_;
};

// Decodes the record at `cursor` into `sink`. Never reads outside the image.
template <SpriteSink Sink>
SpriteWalkEnd walk_sprite(const FileImage& image, std::int32_t cursor, Sink& sink)
{
    SpriteReader reader(image, cursor);
    const SpriteWalkEnd cut{false, image.size};

    SpriteHeader header;
    header.right = reader.next_word();
    header.left = reader.next_word();
    header.top = reader.next_word();
    header.bottom = reader.next_word();
    sink.header(header);

    for (;;) {
        const std::uint16_t row_header = reader.next_word();
        if (row_header == 0) return {true, reader.position()};
        const std::int32_t x = static_cast<std::int16_t>(reader.next_word());
        const std::int32_t y = static_cast<std::int16_t>(reader.next_word());
        const std::int32_t pixel_count = row_header >> 1;
        if constexpr (SpriteRowSink<Sink>) {
            if (!sink.row(x, y, pixel_count)) return {false, reader.position()};
        }

        if ((row_header & 1) == 0) {
            const std::int32_t taken = reader.usable(pixel_count);
            if (taken > 0) sink.span(x, y, reader.here(), taken);
            if (taken < pixel_count) return cut;
            reader.skip(taken);
            continue;
        }

        // Runs until the row has its pixel count; the last run is drawn whole
        // even when it carries the row past it.
        for (std::int32_t drawn = 0; drawn < pixel_count;) {
            if (reader.usable(1) == 0) return cut;
            const std::uint8_t code = reader.next_byte();
            const std::int32_t length = code >> 1;
            if (code & 1) {
                if (reader.usable(1) == 0) return cut;
                const std::uint8_t index = reader.next_byte();
                if (length > 0) sink.fill(x + drawn, y, index, length);
            } else {
                const std::int32_t taken = reader.usable(length);
                if (taken > 0) sink.span(x + drawn, y, reader.here(), taken);
                if (taken < length) return cut;
                reader.skip(taken);
            }
            drawn += length;
        }
    }
}

}  // namespace glymr
