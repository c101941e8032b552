// draw_sprite on arbitrary bytes at an arbitrary cursor, from each of the
// four origins, with and without the frame. Beyond surviving, the decoder
// must draw exactly what the literal reference draws, into the same bytes of
// the screen storage, and move decode_end exactly when the reference tells a
// normal end.
//
// Input: byte 0 = settings (bit 0 the frame, bits 1-2 the origin, bit 3 a
// cursor anywhere rather than near the image), bytes 1-4 = the cursor, the
// rest = the file.
#include <cstring>

#include "fuzz_input.h"
#include "support/reference_sprite.h"
#include "render/sprite.h"

namespace {

// Neither a colour the decoder draws on its own nor 0, so that a stray or a
// missing store shows in the comparison.
constexpr std::uint8_t BACKGROUND = 0xA5;
// A decode_end that no call sets unless it moves it.
constexpr std::int32_t UNMOVED = -2024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace glymr;
    fuzz::FuzzInput input(data, size, 5);
    const std::uint8_t settings = input.setting(0);
    const bool show_frame = (settings & 1) != 0;
    const fuzz::Origin origin = fuzz::ORIGINS[(settings >> 1) & 3];
    const FileImage& image = input.image();
    const std::int32_t cursor = fuzz::pick_cursor((settings & 8) != 0, input.setting_le32(1), image.size);

    auto screen = fuzz::new_screen();
    auto expected = fuzz::new_screen();
    screen->bytes.fill(BACKGROUND);
    expected->bytes.fill(BACKGROUND);

    std::int32_t decode_end = UNMOVED;
    draw_sprite(image, cursor, origin.x, origin.y, show_frame, *screen, decode_end);
    const testing::ReferenceEnd reference =
        testing::reference_draw_sprite(image, cursor, origin.x, origin.y, show_frame, *expected);

    fuzz::check(std::memcmp(screen->bytes.data(), expected->bytes.data(), SCREEN_STORAGE) == 0,
                "the decoder draws what the reference draws");
    fuzz::check(decode_end == (reference.ended_normally ? reference.end : UNMOVED),
                "decode_end moves exactly at a normal end, to just past the terminator");
    return 0;
}
