// The picture is converted several pixels a step: four, or 64 where the
// processor permutes bytes across 64 lanes. Every index at every place in
// such a step must still come out as its own colour.
#include <gtest/gtest.h>

#include <memory>

#include "display/dac_colours.h"

namespace glymr {
namespace {

TEST(ConvertPicture, EveryPixelOfAPictureOfAllIndicesGetsItsOwnEntry)
{
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 5 % 64);
    const DacColours colours = dac_colours(palette);
    auto picture = std::make_unique<VisiblePicture>();
    for (std::size_t i = 0; i < picture->size(); ++i) (*picture)[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    auto packed = std::make_unique<PackedPicture>();

    convert_picture(*picture, colours, *packed);

    for (std::size_t i = 0; i < picture->size(); ++i) {
        ASSERT_EQ((*packed)[i], colours[(*picture)[i]]) << "pixel " << i;
    }
}

}  // namespace
}  // namespace glymr
