#pragma once
// One walk over a sprite record, shared by everything that decodes sprites.
// The walk reads the four extents and the rows and hands what it finds to a
// sink: first the extents, then the pixels each row draws, placed relative
// to the sprite's origin. Where the pixels land is the sink's affair.
#include <concepts>
#include <cstdint>

#include "data/file_image.h"
#include "render/sprite_reader.h"
#include "render/sprite_runs.h"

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

// `header` once, then `span` for each row that draws anything: count pixels
// drawn left to right, (x, y) the first one's column and row relative to the
// origin. A run-encoded row comes whole, its last run's overshoot included;
// a row cut by the end of the image comes with the pixels it drew.
template <typename Sink>
concept SpriteSink = requires(Sink& sink, const SpriteHeader& header, std::int32_t x, std::int32_t y,
                              const std::uint8_t* pixels, std::int32_t count) {
    sink.header(header);
    sink.span(x, y, pixels, count);
};

// A sink that also wants each row record before its pixels: `row` gets the
// row's first column and row relative to the origin and its pixel count, and
// ends the walk by giving false.
template <typename Sink>
concept SpriteRowSink = requires(Sink& sink, std::int32_t x, std::int32_t y, std::int32_t pixel_count) {
    { sink.row(x, y, pixel_count) } -> std::convertible_to<bool>;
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

    RowPixels row;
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
        const DecodedRuns runs = decode_runs(reader, pixel_count, row);
        if (runs.drawn > 0) sink.span(x, y, row.data(), runs.drawn);
        if (runs.cut) return cut;
    }
}

}  // namespace glymr
