// One whole frame of the viewer on arbitrary bytes: the sprite at an
// arbitrary cursor, both numbers of the overlay, then the snapshot encoded to
// memory with one of the palettes. Beyond surviving, the overlay colour must
// follow the cursor, the snapshot must hold the visible picture bottom row
// first, and it must not depend on the 1536 bytes of screen storage behind
// the picture: two encodings with different contents there must be equal.
//
// Input: byte 0 = settings (bit 0 the frame, bit 1 clearing, bit 2 the
// overlay, bits 3-4 the origin, bit 5 a cursor anywhere rather than near the
// image), byte 1 = the palette, bytes 2-5 = the cursor, the rest = the file.
#include <cstring>
#include <sstream>

#include "app/status_line.h"
#include "app/viewer.h"
#include "display/headless_display.h"
#include "palette/palettes.h"
#include "fuzz_input.h"
#include "render/bmp.h"

using namespace glymr;

namespace {

// The colours a snapshot can be taken with: the six palette keys' tables and
// the mode's own.
const std::array<const Palette*, 7> PALETTES{&VGA_DEFAULT, &WC1, &WC2, &WC3, &WC4, &ARM, &PRIV1};

// What the screen holds from the frame before, when clearing is off.
constexpr std::uint8_t EARLIER_PICTURE = 0x3C;

void fill_hidden_bytes(ScreenBuffer& screen, std::uint8_t canary)
{
    std::fill(screen.bytes.begin() + SCREEN_PIXELS, screen.bytes.end(), canary);
}

bool holds_picture_bottom_up(const BmpBytes& bmp, const ScreenBuffer& screen)
{
    for (std::int32_t row = 0; row < SCREEN_HEIGHT; ++row) {
        const auto file_row = static_cast<std::size_t>((SCREEN_HEIGHT - 1 - row) * SCREEN_WIDTH);
        if (std::memcmp(bmp.data() + BMP_PIXEL_OFFSET + file_row, screen.bytes.data() + row * SCREEN_WIDTH,
                        SCREEN_WIDTH) != 0)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::FuzzInput input(data, size, 6);
    const std::uint8_t settings = input.setting(0);
    FileImage& image = input.image();

    ViewState state;
    state.show_frame = settings & 1;
    state.clear_each_frame = (settings >> 1) & 1;
    state.show_overlay = (settings >> 2) & 1;
    const fuzz::Origin origin = fuzz::ORIGINS[(settings >> 3) & 3];
    state.origin_x = origin.x;
    state.origin_y = origin.y;
    state.cursor = fuzz::pick_cursor((settings & 32) != 0, input.setting_le32(2), image.size);
    const Palette& palette = *PALETTES[input.setting(1) % PALETTES.size()];

    auto screen = fuzz::new_screen();
    screen->bytes.fill(EARLIER_PICTURE);
    const ImageDirectory directory;
    HeadlessDisplay display({});
    std::ostringstream ignored;
    const Console console{ignored};
    const std::string typed_name = "fuzz.dat";
    const Viewer viewer{image, directory, KIND_UNKNOWN, state, *screen, display, console, typed_name};
    compose_frame(viewer);
    fuzz::check(status_line(viewer).text.starts_with(typed_name + " | not a directory offset | offset "),
                "the status line names the file and the cursor, whatever the cursor");

    fuzz::check(state.overlay_colour == (state.cursor < image.size ? 15 : 0),
                "the overlay is white while the cursor is inside the file, black beyond it");

    auto first = std::make_unique<BmpBytes>();
    auto second = std::make_unique<BmpBytes>();
    fill_hidden_bytes(*screen, 0x00);
    encode_bmp(*screen, palette, *first);
    fill_hidden_bytes(*screen, 0xFF);
    encode_bmp(*screen, palette, *second);
    fuzz::check(*first == *second, "the snapshot never reads the screen storage behind the picture");
    fuzz::check(holds_picture_bottom_up(*first, *screen), "the snapshot holds the picture, bottom row first");
    return 0;
}
