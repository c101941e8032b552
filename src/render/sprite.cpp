#include "render/sprite.h"

#include <algorithm>
#include <cstring>

#include "render/sprite_walk.h"

namespace glymr {

namespace {

// Widest and tallest declared area that still gets a box: the whole picture.
constexpr std::int32_t BOX_MAX_SPAN_X = SCREEN_WIDTH - 1;
constexpr std::int32_t BOX_MAX_SPAN_Y = SCREEN_HEIGHT - 1;

// Draws into the screen storage with its 16-bit wrap: a stretch of pixels
// that runs off the last byte goes on at byte 0, so nothing is clipped and
// every pixel is a plain store.
class ScreenSink {
public:
    ScreenSink(ScreenBuffer& screen, std::int32_t origin_x, std::int32_t origin_y, bool show_frame)
        : bytes_(screen.bytes.data()), origin_x_(origin_x), origin_y_(origin_y), show_frame_(show_frame)
    {
    }

    void header(const SpriteHeader& h)
    {
        if (!show_frame_ || h.right + h.left > BOX_MAX_SPAN_X || h.top + h.bottom > BOX_MAX_SPAN_Y) return;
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

    void span(std::int32_t x, std::int32_t y, const std::uint8_t* pixels, std::int32_t count)
    {
        const std::int32_t at = address(x, y);
        const std::int32_t before_wrap = std::min(count, SCREEN_STORAGE - at);
        std::memcpy(bytes_ + at, pixels, static_cast<std::size_t>(before_wrap));
        std::memcpy(bytes_, pixels + before_wrap, static_cast<std::size_t>(count - before_wrap));
    }

    void fill(std::int32_t x, std::int32_t y, std::uint8_t index, std::int32_t count)
    {
        const std::int32_t at = address(x, y);
        const std::int32_t before_wrap = std::min(count, SCREEN_STORAGE - at);
        std::memset(bytes_ + at, index, static_cast<std::size_t>(before_wrap));
        std::memset(bytes_, index, static_cast<std::size_t>(count - before_wrap));
    }

private:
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
};

}  // namespace

void draw_sprite(const FileImage& image, std::int32_t cursor, std::int32_t origin_x, std::int32_t origin_y,
                 bool show_frame, ScreenBuffer& screen, std::int32_t& decode_end)
{
    ScreenSink sink(screen, origin_x, origin_y, show_frame);
    const SpriteWalkEnd end = walk_sprite(image, cursor, sink);
    if (end.ended_normally) decode_end = end.end;
}

}  // namespace glymr
