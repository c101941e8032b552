#pragma once
// Sprites and data files for the tests of every front end, built in the
// process by the sprite encoder and the container writers.
#include <cstdint>
#include <random>
#include <vector>

#include "data/container_writer.h"
#include "data/file_image.h"
#include "render/sprite_encoder.h"

namespace glymr::testing {

inline FileImage image_of(const ByteString& bytes)
{
    FileImage image;
    image.data = bytes;
    image.size = static_cast<std::int32_t>(bytes.size());
    return image;
}

// A ragged blob of mostly non-repeating indices (some runs among them), so
// both plain and run-encoded rows occur. Index 0 stays out of it: the
// encoder leaves it out as transparent.
inline ByteString random_sprite(std::mt19937& random, std::int32_t width, std::int32_t height)
{
    IndexedPicture picture = blank_picture(width, height);
    std::uniform_int_distribution<int> index(1, 255);
    std::bernoulli_distribution hole(0.15);
    std::bernoulli_distribution repeat(0.5);
    for (std::size_t at = 0; at < picture.pixels.size(); ++at) {
        picture.pixels[at] =
            at > 0 && repeat(random) ? picture.pixels[at - 1] : static_cast<std::uint8_t>(index(random));
        picture.drawn[at] = !hole(random);
    }
    picture.drawn[0] = true;  // at least one pixel
    return encode_sprite(picture, width / 2, height / 2);
}

// A table of `count` random sprites and `hidden` more stored behind them.
inline SpriteTable random_table(std::mt19937& random, int count, int hidden)
{
    std::uniform_int_distribution<std::int32_t> side(1, 60);
    SpriteTable table;
    for (int i = 0; i < count; ++i) table.sprites.push_back(random_sprite(random, side(random), side(random)));
    for (int i = 0; i < hidden; ++i) table.hidden.push_back(random_sprite(random, side(random), side(random)));
    return table;
}

// A WC1 fighter file: three tables (byte 4 is then 16), the first with a
// sprite hidden behind its listed ones, so that it lies between the last
// listed sprite of table 0 and the first of table 1.
inline WrittenFile fighter_file(std::uint32_t seed)
{
    std::mt19937 random(seed);
    return write_nested_shape_file(
        {random_table(random, 3, 1), random_table(random, 2, 0), random_table(random, 2, 0)});
}

}  // namespace glymr::testing
