#include "display/window_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace glymr {
namespace {

TEST(FirstWindowSize, LargestWholeMultipleOf320By240ThatFits)
{
    struct Case {
        PixelSize usable;
        PixelSize expected;
    };
    const std::vector<Case> cases = {
        {{1920, 1050}, {1280, 960}},  // a 1080p desktop below a panel
        {{1920, 1080}, {1280, 960}},  // height decides
        {{2560, 1400}, {1600, 1200}}, {{1366, 728}, {960, 720}}, {{640, 480}, {640, 480}},  // exactly two times
        {{639, 480}, {320, 240}},                                                           // width decides
        {{3840, 720}, {960, 720}},    {{300, 200}, {320, 240}},  // never smaller than one time
        {{0, 0}, {320, 240}},                                    // desktop size unknown
    };
    for (const Case& c : cases) {
        const PixelSize size = first_window_size(c.usable);
        EXPECT_EQ(size.width, c.expected.width) << c.usable.width << "x" << c.usable.height;
        EXPECT_EQ(size.height, c.expected.height) << c.usable.width << "x" << c.usable.height;
    }
}

TEST(Letterbox, CentresTheLargestFourByThreeArea)
{
    struct Case {
        PixelSize output;
        PixelRect expected;
    };
    const std::vector<Case> cases = {
        {{960, 720}, {0, 0, 960, 720}},        // exactly 4:3
        {{1920, 1080}, {240, 0, 1440, 1080}},  // wide: bars left and right
        {{800, 800}, {0, 100, 800, 600}},      // tall: bars above and below
        {{2560, 1920}, {0, 0, 2560, 1920}},    // a HiDPI window reports its pixels
        {{321, 240}, {0, 0, 320, 240}},        // odd remainders stay on the right
        {{0, 0}, {0, 0, 0, 0}},                // minimised
    };
    for (const Case& c : cases) {
        const PixelRect r = letterbox(c.output);
        EXPECT_EQ(r.x, c.expected.x) << c.output.width << "x" << c.output.height;
        EXPECT_EQ(r.y, c.expected.y) << c.output.width << "x" << c.output.height;
        EXPECT_EQ(r.width, c.expected.width) << c.output.width << "x" << c.output.height;
        EXPECT_EQ(r.height, c.expected.height) << c.output.width << "x" << c.output.height;
    }
}

TEST(SharpScaleFactor, WholeMultipleNotAboveTheShownSize)
{
    struct Case {
        PixelRect shown;
        int expected;
    };
    const std::vector<Case> cases = {
        {{0, 0, 320, 240}, 1},   {{0, 0, 640, 480}, 2},  {{0, 0, 960, 720}, 3}, {{0, 0, 1280, 960}, 4},
        {{0, 0, 1440, 1080}, 4}, {{0, 0, 1000, 750}, 3}, {{0, 0, 100, 75}, 1},  // smaller than the picture: no
                                                                                // enlargement at all
    };
    for (const Case& c : cases) EXPECT_EQ(sharp_scale_factor(c.shown), c.expected) << c.shown.width;
}

}  // namespace
}  // namespace glymr
