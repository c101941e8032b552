/*
 * Builds small SHP files in memory and runs the viewer's loop over them with scripted keys. A
 * caller makes the bytes with shp_file, hands them to run_viewer and reads the outcome from the
 * ViewerRun it gets back. The file builder takes its sprite offsets from shp_sprite_offset, which
 * tests can call too, so both work from one layout.
 */
#include "app/viewer_fixture.h"

namespace glymr::testing {

std::vector<std::uint8_t> one_pixel_sprite(std::int16_t x, std::uint8_t colour)
{
    const auto lo = static_cast<std::uint8_t>(x & 0xFF), hi = static_cast<std::uint8_t>((x >> 8) & 0xFF);
    return {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, lo, hi, 0, 0, colour, 0, 0};
}

// Skips the 4-byte size field, the 4-byte table entries and n records of 17 bytes: with 5 sprites,
// sprite 2 starts at 4 + 20 + 34 = 58.
std::int32_t shp_sprite_offset(int sprites, int n)
{
    return 4 + 4 * sprites + 17 * n;
}

std::vector<std::uint8_t> shp_file(int sprites)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(4 + 4 * sprites), 0);
    for (int n = 0; n < sprites; ++n) {
        const std::int32_t offset = shp_sprite_offset(sprites, n);
        // Two of an entry's four bytes are filled in and the others stay 0, so offsets and the
        // file size must stay below 65536.
        bytes[static_cast<std::size_t>(4 + 4 * n)] = static_cast<std::uint8_t>(offset);
        bytes[static_cast<std::size_t>(5 + 4 * n)] = static_cast<std::uint8_t>(offset >> 8);
        auto sprite = one_pixel_sprite(static_cast<std::int16_t>(n), static_cast<std::uint8_t>(0x20 + n));
        bytes.insert(bytes.end(), sprite.begin(), sprite.end());
    }
    // Has to come after the loop, when the last sprite is in: 24 + 5 * 17 = 109 bytes for five
    // sprites.
    bytes[0] = static_cast<std::uint8_t>(bytes.size());
    bytes[1] = static_cast<std::uint8_t>(bytes.size() >> 8);
    return bytes;
}

ViewerRun run_viewer(const std::vector<std::uint8_t>& bytes, FormatKind kind, std::int32_t origin_x,
                     std::int32_t origin_y, std::vector<HeadlessDisplay::KeyBatch> script,
                     const std::string& snapshot_base, const PaletteChoice* start_palette)
{
    ViewerRun run;
    // The first batch answers "Press any key...".
    script.insert(script.begin(), HeadlessDisplay::KeyBatch{'x'});
    run.display = std::make_unique<HeadlessDisplay>(std::move(script));
    run.image.data = bytes;
    run.image.size = static_cast<std::int32_t>(bytes.size());
    std::ostringstream out;
    const Console console{out};
    ImageDirectory directory;
    std::ostringstream ignored;
    // The directory's messages go to a stream of their own, so that run.console holds just what
    // the viewer printed.
    build_image_directory(run.image, kind, directory, Console{ignored});
    run.state.origin_x = origin_x;
    run.state.origin_y = origin_y;
    const Viewer viewer{run.image, directory, kind, run.state, *run.screen, *run.display, console, TYPED_NAME,
                        start_palette};
    run.result = view_loop(snapshot_base, viewer);
    run.console = out.str();
    return run;
}

}  // namespace glymr::testing
