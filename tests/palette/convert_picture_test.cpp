// The picture is converted several pixels a step: four, or 64 where the
// processor permutes bytes across 64 lanes. Every index at every place in
// such a step must still come out as its own colour, on every path the
// processor runs.
#include <gtest/gtest.h>

#include <memory>

#include "palette/dac_colours.h"
#include "support/code_paths.h"

namespace glymr {
namespace {

TEST(ConvertPicture, EveryPixelOfAPictureOfAllIndicesGetsItsOwnEntry)
{
    // Every byte of every entry tells the index it belongs to, the alpha
    // byte too, so that a lookup in the wrong entry or of the wrong byte shows.
    DacColours colours{};
    for (std::uint32_t i = 0; i < colours.size(); ++i)
        colours[i] = (i ^ 0x5Au) << 24 | (i * 3 + 1) % 256 << 16 | (255 - i) << 8 | i;
    auto picture = std::make_unique<VisiblePicture>();
    for (std::size_t i = 0; i < picture->size(); ++i) (*picture)[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    auto packed = std::make_unique<PackedPicture>();

    testing::on_every_path_the_processor_runs(CONVERSION_PATHS, [&](ConversionPath path) {
        packed->fill(0);
        convert_picture(*picture, colours, *packed, path);
        for (std::size_t i = 0; i < picture->size(); ++i) {
            ASSERT_EQ((*packed)[i], colours[(*picture)[i]]) << "pixel " << i;
        }
    });
}

TEST(ConvertPicture, TheWindowConvertsOnTheWidestPathTheProcessorRuns)
{
    EXPECT_EQ(fastest_conversion_path(), testing::widest_path_the_processor_runs(CONVERSION_PATHS));
    RecordProperty("path_chosen", std::string(path_name(fastest_conversion_path())));
}

}  // namespace
}  // namespace glymr
