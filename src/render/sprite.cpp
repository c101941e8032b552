#include "render/sprite.h"

#include <algorithm>
#include <array>
#include <limits>
#include <cstring>

#include "render/sprite_walk.h"

namespace glymr {

namespace {

// Widest and tallest declared area that still gets a box: the whole picture.
constexpr std::int32_t BOX_MAX_SPAN_X = SCREEN_WIDTH - 1;
constexpr std::int32_t BOX_MAX_SPAN_Y = SCREEN_HEIGHT - 1;

// Stores `count` bytes at `to`, the `size` bytes at to + i coming from
// source(i, size). Rows and frame lines are often short, and a library call
// per row would cost more than its pixels: fixed-size moves, overlapping at
// the tail, cover every length instead.
template <typename Source>
void store_bytes(std::uint8_t* to, std::int32_t count, Source source)
{
    const auto n = static_cast<std::size_t>(count);
    const auto move = [&](std::size_t at, std::size_t size) { std::memcpy(to + at, source(at, size), size); };
    if (n >= 16) {
        for (std::size_t at = 0; at + 16 < n; at += 16) move(at, 16);
        move(n - 16, 16);
    } else if (n >= 8) {
        move(0, 8);
        move(n - 8, 8);
    } else if (n >= 4) {
        move(0, 4);
        move(n - 4, 4);
    } else {
        for (std::size_t at = 0; at < n; ++at) move(at, 1);
    }
}

void copy_bytes(std::uint8_t* to, const std::uint8_t* from, std::int32_t count)
{
    store_bytes(to, count, [from](std::size_t at, std::size_t) { return from + at; });
}

void fill_bytes(std::uint8_t* to, std::uint8_t index, std::int32_t count)
{
    std::array<std::uint8_t, 16> pattern;
    pattern.fill(index);
    store_bytes(to, count, [&pattern](std::size_t, std::size_t) { return pattern.data(); });
}

// The longest row a row header can declare, and the longest run.
constexpr std::int32_t MAX_PIXEL_COUNT = 32767;
constexpr std::int32_t MAX_RUN_LENGTH = 127;
// Runs are moved in whole blocks; the tail of a run's last block spills
// into room the next run overwrites.
constexpr std::int32_t BLOCK = 16;
// A run's code, its bytes rounded up to whole blocks and the image's last
// byte, which a run never uses: while this many bytes lie ahead, a run needs
// no test against the end of the image.
constexpr std::int32_t UNCHECKED_RUN_BYTES = 1 + (MAX_RUN_LENGTH + BLOCK - 1) / BLOCK * BLOCK + 1;

// A run-encoded row is decoded here first and then stored in one piece:
// its pixel count, the overshoot of its last run, and the spill of a block.
using RowPixels = std::array<std::uint8_t, MAX_PIXEL_COUNT + MAX_RUN_LENGTH + BLOCK>;

// A run written in whole blocks: the last one spills past the run, into
// room that a later run of the row overwrites or that is never stored.
void fill_run(std::uint8_t* to, std::uint8_t index, std::int32_t length)
{
    std::array<std::uint8_t, BLOCK> block;
    block.fill(index);
    for (std::int32_t at = 0; at < length; at += BLOCK) std::memcpy(to + at, block.data(), BLOCK);
}

void copy_run(std::uint8_t* to, const std::uint8_t* from, std::int32_t length)
{
    for (std::int32_t at = 0; at < length; at += BLOCK) std::memcpy(to + at, from + at, BLOCK);
}

struct DecodedRuns {
    std::int32_t drawn = 0;  // pixels decoded, the last run's overshoot included
    bool cut = false;        // the image ended inside the row
};

// The runs of one row, until they reach `pixel_count`. A run is drawn whole,
// also past the count; a run code, repeat value or literal byte is used only
// when another byte of the image follows it.
DecodedRuns decode_runs(SpriteReader& reader, std::int32_t pixel_count, RowPixels& row)
{
    std::int32_t drawn = 0;
    const std::int32_t unchecked = reader.usable(std::numeric_limits<std::int32_t>::max()) - (UNCHECKED_RUN_BYTES - 1);
    if (unchecked > 0) {
        const std::uint8_t* const start = reader.here();
        const std::uint8_t* const stop = start + unchecked;
        const std::uint8_t* at = start;
        while (drawn < pixel_count && at < stop) {
            const std::int32_t length = at[0] >> 1;
            if ((at[0] & 1) != 0) {
                fill_run(row.data() + drawn, at[1], length);
                at += 2;
            } else {
                copy_run(row.data() + drawn, at + 1, length);
                at += 1 + length;
            }
            drawn += length;
        }
        reader.skip(static_cast<std::int32_t>(at - start));
    }
    // Near the end of the image every byte is tested before it is used.
    while (drawn < pixel_count) {
        if (reader.usable(1) == 0) return {drawn, true};
        const std::uint8_t code = reader.next_byte();
        const std::int32_t length = code >> 1;
        if (code & 1) {
            if (reader.usable(1) == 0) return {drawn, true};
            std::memset(row.data() + drawn, reader.next_byte(), static_cast<std::size_t>(length));
        } else {
            const std::int32_t taken = reader.usable(length);
            std::memcpy(row.data() + drawn, reader.here(), static_cast<std::size_t>(taken));
            reader.skip(taken);
            if (taken < length) return {drawn + taken, true};
        }
        drawn += length;
    }
    return {drawn, false};
}

// Stores into the screen storage. Every position is reduced modulo 65536,
// so nothing is clipped and no pixel is tested.
class ScreenWriter {
public:
    ScreenWriter(ScreenBuffer& screen, std::int32_t origin_x, std::int32_t origin_y)
        : bytes_(screen.bytes.data()), origin_x_(origin_x), origin_y_(origin_y)
    {
    }

    void box_and_frame(const SpriteHeader& h)
    {
        if (h.right + h.left > BOX_MAX_SPAN_X || h.top + h.bottom > BOX_MAX_SPAN_Y) return;
        const std::int32_t width = h.left + h.right + 1;
        for (std::int32_t y = -h.top; y <= h.bottom; ++y) fill(-h.left, y, BOX_COLOUR, width);
        // The frame runs one pixel outside the box; its corners belong to the
        // top and bottom lines.
        fill(-h.left - 1, -h.top - 1, FRAME_COLOUR, width + 2);
        fill(-h.left - 1, h.bottom + 1, FRAME_COLOUR, width + 2);
        for (std::int32_t y = -h.top; y <= h.bottom; ++y) {
            bytes_[address(-h.left - 1, y)] = FRAME_COLOUR;
            bytes_[address(h.right + 1, y)] = FRAME_COLOUR;
        }
    }

    // `count` pixels from (x, y) on, relative to the origin.
    void span(std::int32_t x, std::int32_t y, const std::uint8_t* pixels, std::int32_t count)
    {
        store_wrapped(x, y, count, [pixels](std::uint8_t* to, std::int32_t done, std::int32_t n) {
            copy_bytes(to, pixels + done, n);
        });
    }

    void fill(std::int32_t x, std::int32_t y, std::uint8_t index, std::int32_t count)
    {
        store_wrapped(x, y, count, [index](std::uint8_t* to, std::int32_t, std::int32_t n) {
            fill_bytes(to, index, n);
        });
    }

private:
    // The part of a stretch that runs off the last byte goes on at byte 0;
    // store(to, done, n) writes its n bytes from the done-th on.
    template <typename Store>
    void store_wrapped(std::int32_t x, std::int32_t y, std::int32_t count, Store store)
    {
        const std::int32_t at = address(x, y);
        const std::int32_t before_wrap = std::min(count, SCREEN_STORAGE - at);
        store(bytes_ + at, 0, before_wrap);
        if (count > before_wrap) store(bytes_, before_wrap, count - before_wrap);
    }

    // Origin plus offset taken modulo 2^32, which leaves the byte modulo 65536 as it is.
    std::uint16_t address(std::int32_t x, std::int32_t y) const
    {
        return pixel_address(static_cast<std::int32_t>(std::int64_t{origin_x_} + x),
                             static_cast<std::int32_t>(std::int64_t{origin_y_} + y));
    }

    std::uint8_t* bytes_;
    std::int32_t origin_x_;
    std::int32_t origin_y_;
};

}  // namespace

void draw_sprite(const FileImage& image, std::int32_t cursor, std::int32_t origin_x, std::int32_t origin_y,
                 bool show_frame, ScreenBuffer& screen, std::int32_t& decode_end)
{
    ScreenWriter writer(screen, origin_x, origin_y);
    SpriteReader reader(image, cursor);
    SpriteHeader header;
    header.right = reader.next_word();
    header.left = reader.next_word();
    header.top = reader.next_word();
    header.bottom = reader.next_word();
    if (show_frame) writer.box_and_frame(header);

    RowPixels row;
    for (;;) {
        const std::uint16_t row_header = reader.next_word();
        if (row_header == 0) {
            decode_end = reader.position();
            return;
        }
        const std::int32_t x = static_cast<std::int16_t>(reader.next_word());
        const std::int32_t y = static_cast<std::int16_t>(reader.next_word());
        const std::int32_t pixel_count = row_header >> 1;
        if ((row_header & 1) == 0) {
            const std::int32_t taken = reader.usable(pixel_count);
            writer.span(x, y, reader.here(), taken);
            if (taken < pixel_count) return;
            reader.skip(taken);
            continue;
        }
        const DecodedRuns runs = decode_runs(reader, pixel_count, row);
        writer.span(x, y, row.data(), runs.drawn);
        if (runs.cut) return;
    }
}

}  // namespace glymr
