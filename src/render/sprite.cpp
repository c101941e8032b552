#include "render/sprite.h"

#include <algorithm>
#include <array>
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

// Stores into the screen storage. Every position is reduced modulo 65536,
// so nothing is clipped and no pixel is tested.
class ScreenSink {
public:
    ScreenSink(ScreenBuffer& screen, std::int32_t origin_x, std::int32_t origin_y, bool show_frame)
        : bytes_(screen.bytes.data()), origin_x_(origin_x), origin_y_(origin_y), show_frame_(show_frame)
    {
    }

    // The box and frame, when shown, lie under every pixel. A box as wide as
    // the screen is one stretch of lines that each read frame, box, ..., box,
    // frame: the frame's columns fall on the ends of the lines next to
    // theirs. Its lines wait for the rows: a row that starts where the next
    // waiting line does is stored over the lines it covers, so they are never
    // stored at all; the line it ends inside, and every waiting line before
    // any other row, are stored first.
    void header(const SpriteHeader& h)
    {
        if (!show_frame_ || h.right + h.left > BOX_MAX_SPAN_X || h.top + h.bottom > BOX_MAX_SPAN_Y) return;
        const std::int32_t width = h.left + h.right + 1;
        // The frame's top and bottom lines, corners included, meet the box's
        // stretch at its first and last byte, which are frame there too.
        fill(-h.left - 1, -h.top - 1, FRAME_COLOUR, width + 2);
        fill(-h.left - 1, h.bottom + 1, FRAME_COLOUR, width + 2);
        if (width == SCREEN_WIDTH) {
            waiting_at_ = address(-h.left, -h.top);
            waiting_lines_ = h.top + h.bottom + 1;
            return;
        }
        for (std::int32_t y = -h.top; y <= h.bottom; ++y) {
            fill(-h.left, y, BOX_COLOUR, width);
            bytes_[address(-h.left - 1, y)] = FRAME_COLOUR;
            bytes_[address(h.right + 1, y)] = FRAME_COLOUR;
        }
    }

    // The box's lines that no row covered, once the rows are drawn.
    void finish() { store_waiting_lines(waiting_lines_); }

    // `count` pixels from (x, y) on, relative to the origin.
    void span(std::int32_t x, std::int32_t y, const std::uint8_t* pixels, std::int32_t count)
    {
        const std::uint16_t at = address(x, y);
        if (waiting_lines_ > 0) take_waiting_lines(at, count);
        store_wrapped(at, count, [pixels](std::uint8_t* to, std::int32_t done, std::int32_t n) {
            copy_bytes(to, pixels + done, n);
        });
    }

private:
    // Before a row of `count` pixels is stored at `at`: the waiting lines it
    // covers are passed over, the one it ends inside is stored; a row
    // elsewhere has them all stored.
    void take_waiting_lines(std::uint16_t at, std::int32_t count)
    {
        if (at != waiting_at_) {
            store_waiting_lines(waiting_lines_);
            return;
        }
        const std::int32_t covered = std::min(count / SCREEN_WIDTH, waiting_lines_);
        waiting_at_ = static_cast<std::uint16_t>(waiting_at_ + covered * SCREEN_WIDTH);
        waiting_lines_ -= covered;
        if (count % SCREEN_WIDTH != 0) store_waiting_lines(std::min(waiting_lines_, 1));
    }

    // The next `lines` waiting lines as one stretch, then their ends in the frame's colour.
    void store_waiting_lines(std::int32_t lines)
    {
        if (lines == 0) return;
        store_wrapped(waiting_at_, lines * SCREEN_WIDTH, [](std::uint8_t* to, std::int32_t, std::int32_t n) {
            std::memset(to, BOX_COLOUR, static_cast<std::size_t>(n));
        });
        for (std::int32_t line = 0; line < lines; ++line) {
            const auto first = static_cast<std::uint16_t>(waiting_at_ + line * SCREEN_WIDTH);
            bytes_[first] = FRAME_COLOUR;
            bytes_[static_cast<std::uint16_t>(first + SCREEN_WIDTH - 1)] = FRAME_COLOUR;
        }
        waiting_at_ = static_cast<std::uint16_t>(waiting_at_ + lines * SCREEN_WIDTH);
        waiting_lines_ -= lines;
    }

    void fill(std::int32_t x, std::int32_t y, std::uint8_t index, std::int32_t count)
    {
        store_wrapped(address(x, y), count, [index](std::uint8_t* to, std::int32_t, std::int32_t n) {
            fill_bytes(to, index, n);
        });
    }

    // The part of a stretch that runs off the last byte goes on at byte 0;
    // store(to, done, n) writes its n bytes from the done-th on.
    template <typename Store>
    void store_wrapped(std::int32_t at, std::int32_t count, Store store)
    {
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
    bool show_frame_;
    // The box's lines not yet stored, from the one at `waiting_at_` on.
    std::uint16_t waiting_at_ = 0;
    std::int32_t waiting_lines_ = 0;
};

}  // namespace

void draw_sprite(const FileImage& image, std::int32_t cursor, std::int32_t origin_x, std::int32_t origin_y,
                 bool show_frame, ScreenBuffer& screen, std::int32_t& decode_end)
{
    ScreenSink sink(screen, origin_x, origin_y, show_frame);
    const SpriteWalkEnd end = walk_sprite(image, cursor, sink);
    sink.finish();
    if (end.ended_normally) decode_end = end.end;
}

}  // namespace glymr
