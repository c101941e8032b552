/*
 * Decodes one sprite from a file image straight into a screen buffer, byte by byte.
 * reference_draw_sprite reads four extent words, may paint a box with a frame, then draws rows
 * until a zero row header or until the data runs out. Its reads and writes go through one Decoder,
 * whose read position is the state that the steps share, so the order of the calls is the file
 * format.
 */
#include "support/reference_sprite.h"

namespace glymr::testing {

namespace {

class Decoder {
public:
    Decoder(const FileImage& image, std::int32_t cursor, ScreenBuffer& screen)
        : image_(image), position_(cursor), screen_(screen)
    {
    }

    // A byte outside the image reads as 0 and leaves the position alone.
    std::uint8_t next_byte()
    {
        if (position_ < 0 || position_ >= image_.size) return 0;
        return image_.data[static_cast<std::size_t>(position_++)];
    }

    std::uint16_t next_word()
    {
        // The low byte comes first: 0x34 then 0x12 gives 0x1234. Two statements fix the order of
        // the reads, which a single expression would leave open.
        const std::uint8_t low = next_byte();
        const std::uint8_t high = next_byte();
        return static_cast<std::uint16_t>(low + 256 * high);
    }

    // Asked right after a byte was taken: that byte may be used only when the
    // image holds at least one more.
    bool at_end() const { return position_ >= image_.size; }

    std::int64_t position() const { return position_; }

    void plot(std::int64_t address, std::uint8_t index)
    {
        // Addresses wrap at 64 KiB instead of being clipped: -1 lands on 65535 and 65541 on 5.
        screen_.bytes[static_cast<std::size_t>(address & 0xFFFF)] = index;
    }

    void plot(std::int64_t column, std::int64_t row, std::uint8_t index) { plot(320 * row + column, index); }

private:
    const FileImage& image_;
    std::int64_t position_;
    ScreenBuffer& screen_;
};

// Both ends are included: with ox 10, left 2 and right 3 the box fills columns 8 to 13, and the
// frame stands at 7 and 14.
void draw_box_and_frame(Decoder& d, std::int64_t ox, std::int64_t oy, std::int64_t right, std::int64_t left,
                        std::int64_t top, std::int64_t bottom)
{
    for (std::int64_t r = oy - top; r <= oy + bottom; ++r)
        for (std::int64_t c = ox - left; c <= ox + right; ++c) d.plot(c, r, 8);
    for (std::int64_t c = ox - left - 1; c <= ox + right + 1; ++c) {
        d.plot(c, oy - top - 1, 7);
        d.plot(c, oy + bottom + 1, 7);
    }
    for (std::int64_t r = oy - top; r <= oy + bottom; ++r) {
        d.plot(ox - left - 1, r, 7);
        d.plot(ox + right + 1, r, 7);
    }
}

}  // namespace

ReferenceEnd reference_draw_sprite(const FileImage& image, std::int32_t cursor, std::int32_t origin_x,
                                   std::int32_t origin_y, bool show_frame, ScreenBuffer& screen)
{
    Decoder d(image, cursor, screen);
    const std::uint16_t right = d.next_word();
    const std::uint16_t left = d.next_word();
    const std::uint16_t top = d.next_word();
    const std::uint16_t bottom = d.next_word();
    // The sums are computed as int, so large words cannot wrap round to a small size.
    if (show_frame && right + left <= 319 && top + bottom <= 199)
        draw_box_and_frame(d, origin_x, origin_y, right, left, top, bottom);

    for (;;) {
        const std::uint16_t row_header = d.next_word();
        // Bytes outside the image read as 0, so a cursor outside it also ends here, with the
        // position unchanged.
        if (row_header == 0) return {true, static_cast<std::int32_t>(d.position())};
        const auto x = static_cast<std::int16_t>(d.next_word());
        const auto y = static_cast<std::int16_t>(d.next_word());
        // The lowest bit selects the coding and the rest is the count: 6 is three plain pixels, 7
        // is three run-coded ones.
        const int pixel_count = row_header >> 1;
        std::int64_t address = 320 * (std::int64_t{origin_y} + y) + origin_x + x;

        if ((row_header & 1) == 0) {
            for (int i = 0; i < pixel_count; ++i) {
                const std::uint8_t pixel = d.next_byte();
                // A pixel that is the image's last byte is not drawn, but the pixels before it
                // stay on the screen.
                if (d.at_end()) return {};
                d.plot(address++, pixel);
            }
            continue;
        }
        // A run may pass pixel_count and is still drawn whole. Code 7 repeats the next byte three
        // times, code 6 copies three bytes. A zero length adds nothing to drawn, but its bytes are
        // consumed, so the loop still ends.
        for (int drawn = 0; drawn < pixel_count;) {
            const std::uint8_t code = d.next_byte();
            if (d.at_end()) return {};
            const int length = code >> 1;
            if (code & 1) {
                const std::uint8_t value = d.next_byte();
                if (d.at_end()) return {};
                for (int k = 0; k < length; ++k) d.plot(address++, value);
                drawn += length;
            } else {
                for (int k = 0; k < length; ++k) {
                    const std::uint8_t pixel = d.next_byte();
                    if (d.at_end()) return {};
                    d.plot(address++, pixel);
                    ++drawn;
                }
            }
        }
    }
}

}  // namespace glymr::testing
