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

// The four extents at the front of a record.
inline SpriteHeader read_sprite_header(SpriteReader& reader)
{
    SpriteHeader header;
    header.right = reader.next_word();
    header.left = reader.next_word();
    header.top = reader.next_word();
    header.bottom = reader.next_word();
    return header;
}

// How one row record ended the step: a row passed on whole, the terminator,
// the end of the image inside the row, or the sink turning the row down.
enum class RowStep { row, terminator, cut, turned_down };

// Reads the row record at the reader into `sink`, `row` holding the pixels
// of a run-encoded row. After a row or the terminator, the reader is at the
// next record byte.
template <SpriteSink Sink>
RowStep walk_sprite_row(SpriteReader& reader, Sink& sink, RowPixels& row)
{
    const std::uint16_t row_header = reader.next_word();
    if (row_header == 0) return RowStep::terminator;
    const std::int32_t x = static_cast<std::int16_t>(reader.next_word());
    const std::int32_t y = static_cast<std::int16_t>(reader.next_word());
    const std::int32_t pixel_count = row_header >> 1;
    if constexpr (SpriteRowSink<Sink>) {
        if (!sink.row(x, y, pixel_count)) return RowStep::turned_down;
    }

    if ((row_header & 1) == 0) {
        const std::int32_t taken = reader.usable(pixel_count);
        if (taken > 0) sink.span(x, y, reader.here(), taken);
        if (taken < pixel_count) return RowStep::cut;
        reader.skip(taken);
        return RowStep::row;
    }
    const DecodedRuns runs = decode_runs(reader, pixel_count, row);
    if (runs.drawn > 0) sink.span(x, y, row.data(), runs.drawn);
    return runs.cut ? RowStep::cut : RowStep::row;
}

// Decodes the record at `cursor` into `sink`. Never reads outside the image.
template <SpriteSink Sink>
SpriteWalkEnd walk_sprite(const FileImage& image, std::int32_t cursor, Sink& sink)
{
    SpriteReader reader(image, cursor);
    sink.header(read_sprite_header(reader));
    RowPixels row;
    for (;;) {
        switch (walk_sprite_row(reader, sink, row)) {
        case RowStep::row:
            continue;
        case RowStep::terminator:
            return {true, reader.position()};
        case RowStep::turned_down:
            return {false, reader.position()};
        case RowStep::cut:
            return {false, image.size};
        }
    }
}

}  // namespace glymr
