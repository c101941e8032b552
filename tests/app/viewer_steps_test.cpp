// The viewer driven one key at a time, as a page that gets its keys as events
// drives it, shows the same frames as the loop that waits for them.
#include <gtest/gtest.h>

#include "app/viewer_fixture.h"

namespace glymr {
namespace {

TEST(ViewerSteps, ShowTheFramesOfTheLoop)
{
    // Mixes directory steps, a byte step, Enter and a palette key with keys that change what is
    // drawn, so that state carried wrongly from one key to the next would show in a later frame.
    const std::string typed = "..c f t]\r7,";
    std::vector<std::uint8_t> codes(typed.begin(), typed.end());
    auto looped = testing::run_viewer(testing::shp_file(5), KIND_SHP, 160, 100, HeadlessDisplay::one_per_frame(codes));

    HeadlessDisplay display;
    FileImage image;
    image.data = testing::shp_file(5);
    image.size = static_cast<std::int32_t>(image.data.size());
    ImageDirectory directory;
    std::ostringstream out;
    const Console console{out};
    // From here to the Viewer the set-up repeats by hand what run_viewer does, with the same
    // bytes, kind and origin; any other start would make the frames differ.
    build_image_directory(image, KIND_SHP, directory, console);
    ViewState state;
    state.origin_x = 160;
    state.origin_y = 100;
    auto screen = std::make_unique<ScreenBuffer>();
    const Viewer viewer{image, directory, KIND_SHP, state, *screen, display, console, testing::TYPED_NAME};
    ASSERT_EQ(start_viewing("STEP", viewer), 0);
    // view_command returns true once viewing is over, so the typed keys must give false and Escape
    // true.
    for (std::uint8_t code : codes) ASSERT_FALSE(view_command(code, viewer));
    EXPECT_TRUE(view_command(KEY_ESCAPE, viewer));

    EXPECT_FALSE(display.in_graphics_mode());
    EXPECT_EQ(display.calls(), looped.display->calls());
    // Has to stop the test on a mismatch, because the loop below uses this run's frame count to
    // index the other run's frames.
    ASSERT_EQ(display.frames().size(), looped.display->frames().size());
    for (std::size_t n = 0; n < display.frames().size(); ++n) {
        EXPECT_EQ(display.frames()[n].pixels, looped.display->frames()[n].pixels) << "frame " << n;
        EXPECT_EQ(display.frames()[n].palette, looped.display->frames()[n].palette) << "frame " << n;
    }
    EXPECT_EQ(state.cursor, looped.state.cursor);
    ASSERT_EQ(display.statuses().size(), looped.display->statuses().size());
    for (std::size_t n = 0; n < display.statuses().size(); ++n)
        EXPECT_EQ(display.statuses()[n].text, looped.display->statuses()[n].text) << "frame " << n;
}

}  // namespace
}  // namespace glymr
