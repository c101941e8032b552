/*
 * Builds one shape file from generated sprites, keeping its bytes and sprite offsets in memory and
 * the same bytes on disk.
 */
#include "bench_ships.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "data/directory.h"
#include "render/sprite_encoder.h"

namespace glymr::bench {

ByteString ship_sprite(std::mt19937& random)
{
    std::uniform_int_distribution<std::int32_t> side(24, 80);
    const std::int32_t width = side(random);
    const std::int32_t height = side(random);
    IndexedPicture picture = blank_picture(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.0);
            const double dy = (y - height / 2.0) / (height / 2.0);
            const auto at = static_cast<std::size_t>(y * width + x);
            picture.drawn[at] = dx * dx + dy * dy <= 1.0;
            // Three neighbours across share a colour, which gives the encoder runs: in row 0, x 3
            // to 5 are all 17. Values stay within 16 to 79.
            picture.pixels[at] = static_cast<std::uint8_t>(16 + (x / 3 + y / 2) % 64);
        }
    }
    return encode_sprite(picture, width / 2, height / 2);
}

ShipFile::ShipFile(const std::string& purpose)
{
    // The process id keeps concurrent runs apart, the purpose two files within one run.
    folder = std::filesystem::temp_directory_path() / ("glymr-bench-" + purpose + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The fixed seed repeats the same sprites every run, so timings stay comparable.
    std::mt19937 random(1600);
    SpriteTable table;
    for (std::int32_t i = 0; i < MAX_IMAGES; ++i) table.sprites.push_back(ship_sprite(random));
    WrittenFile file = write_flat_shape_file(table);
    offsets = file.sprite_offsets;
    image.data = std::move(file.bytes);
    // Read from the image, since file.bytes has been moved from.
    image.size = static_cast<std::int32_t>(image.data.size());
    path = folder / "SHIPS.SHP";
    // The temporary stream closes at the end of this statement, flushing the file before anyone
    // opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data.data()), static_cast<std::streamsize>(image.size));
}

ShipFile::~ShipFile()
{
    // With an error code remove_all reports failure without a filesystem_error, which would end
    // the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace glymr::bench
