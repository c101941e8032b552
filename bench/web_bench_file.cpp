// Writes the file the web page's export is timed on against glymr-export's
// (scripts/web_bench.sh): 1500 sprites of 200 x 200 pixels in one SHP file,
// as many as a large game file holds and of the largest size its art has,
// each a lit ball in bands of shading, as prerendered ships are.
//   glymr_web_bench_file OUT_FILE
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "data/container_writer.h"
#include "render/sprite_encoder.h"

namespace {

constexpr int SPRITES = 1500;
constexpr int SIDE = 200;

// Lit from the top left, its shade stepping every few pixels; `turn` moves the light.
glymr::IndexedPicture lit_ball(int turn)
{
    glymr::IndexedPicture picture = glymr::blank_picture(SIDE, SIDE);
    const double light_x = -0.5 + 0.2 * std::sin(turn * 0.1);
    const double light_y = -0.5 + 0.2 * std::cos(turn * 0.1);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const double dx = (x - SIDE / 2.0) / (SIDE / 2.0);
            const double dy = (y - SIDE / 2.0) / (SIDE / 2.0);
            const auto at = static_cast<std::size_t>(y * SIDE + x);
            picture.drawn[at] = dx * dx + dy * dy <= 1.0;
            const double lit = std::hypot(dx - light_x, dy - light_y) / 2.2;
            picture.pixels[at] = static_cast<std::uint8_t>(16 + static_cast<int>(std::min(lit, 1.0) * 47));
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: glymr_web_bench_file OUT_FILE\n");
        return 2;
    }
    glymr::SpriteTable table;
    for (int i = 0; i < SPRITES; ++i) table.sprites.push_back(glymr::encode_sprite(lit_ball(i), SIDE / 2, SIDE / 2));
    const glymr::WrittenFile file = glymr::write_flat_shape_file(table);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
    return out ? 0 : 1;
}
