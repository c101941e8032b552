/*
 * Holds the generated sample files to the code that reads and draws them. Each file is read back
 * and must be detected as its kind with the sprite table it was written with, and each of its
 * sprites is drawn and must show on screen; one Expected row per file feeds both checks. The tests
 * share one result of the generator through sample_files() and sample(). It is also compared with
 * the files in the build folder and with a second run, and the palette matcher is tried on colours
 * it must find exactly.
 */
#include "sample_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "data/read_back.h"
#include "palette/palettes.h"
#include "render/sprite.h"
#include "sample_canvas.h"
#include "support/test_support.h"

namespace glymr::testing {
namespace {

using samples::SampleFile;

// Built at the first call and kept until the program ends, so the references that sample() hands
// out stay valid.
const std::vector<SampleFile>& sample_files()
{
    static const std::vector<SampleFile> files = samples::make_sample_files();
    return files;
}

// Throws on an unknown name, which GoogleTest reports as a failure of the test that asked.
const SampleFile& sample(const std::string& name)
{
    const auto& files = sample_files();
    const auto found = std::find_if(files.begin(), files.end(), [&](const SampleFile& f) { return f.name == name; });
    if (found == files.end()) throw std::runtime_error("no sample file " + name);
    return *found;
}

FileImage image_of(const ByteString& bytes)
{
    FileImage image;
    image.data = bytes;
    image.size = static_cast<std::int32_t>(bytes.size());
    return image;
}

struct Expected {
    std::string name;
    FormatKind kind;
    std::string label;
    std::int32_t origin_x;
    std::int32_t origin_y;
};

class SampleFileTest : public ::testing::TestWithParam<Expected> {};

TEST_P(SampleFileTest, IsDetectedAsItsKindAndListsEverySpriteOfItsTables)
{
    const Expected& e = GetParam();
    const WrittenFile& file = sample(e.name).contents;
    const ReadBack read = read_back(file.bytes, e.name);
    EXPECT_EQ(read.detection.kind, e.kind);
    EXPECT_EQ(read.detection.origin_x, e.origin_x);
    EXPECT_EQ(read.detection.origin_y, e.origin_y);
    EXPECT_EQ(read.console, start_up_line(e.label, file.sprite_offsets.size()));
    // Two empty tables would also be equal, so this line is what keeps the next from passing on
    // nothing.
    EXPECT_FALSE(file.sprite_offsets.empty());
    EXPECT_EQ(read.offsets, file.sprite_offsets);
    // Keeps reading back cheap: a file of 40000 bytes may cost at most 10000 reads.
    EXPECT_LE(read.reads, file.bytes.size() / 4);
}

// Every sprite is a complete record that, drawn at the origin the file's kind
// gets, lands on the visible screen; and every hidden sprite is where the end
// of another sprite leads, so Enter reaches it.
TEST_P(SampleFileTest, EverySpriteEndsNormallyOnScreenAndLeadsToTheHiddenOnes)
{
    const Expected& e = GetParam();
    const WrittenFile& file = sample(e.name).contents;
    const FileImage image = image_of(file.bytes);

    // Hidden sprites are drawn too, and their ends count, so one hidden sprite may lead to the
    // next.
    std::vector<std::int32_t> starts = file.sprite_offsets;
    starts.insert(starts.end(), file.hidden_offsets.begin(), file.hidden_offsets.end());
    std::set<std::int32_t> ends;
    for (const std::int32_t start : starts) {
        ScreenBuffer on_black;
        ScreenBuffer on_white;
        // A pixel of colour 0 changes nothing on black and one of colour 255 nothing on the 0xFF
        // background; whatever the sprite draws differs from at least one of the two.
        on_white.bytes.fill(0xFF);
        // Left at -1 if the drawing sets no end, which fails the check against start.
        std::int32_t end_black = -1;
        std::int32_t end_white = -1;
        draw_sprite(image, start, e.origin_x, e.origin_y, false, on_black, end_black);
        draw_sprite(image, start, e.origin_x, e.origin_y, false, on_white, end_white);
        EXPECT_GT(end_black, start) << "sprite at " << start;
        EXPECT_LE(end_black, image.size) << "sprite at " << start;
        ends.insert(end_black);

        bool visible = false;
        for (std::int32_t i = 0; i < SCREEN_PIXELS; ++i) visible |= on_black.bytes[i] != 0 || on_white.bytes[i] != 0xFF;
        EXPECT_TRUE(visible) << "sprite at " << start << " draws nothing on screen";
        bool off_screen = false;
        // The buffer goes on past the visible picture, so a sprite drawn too low can land in it
        // without a fault and has to be looked for.
        for (std::int32_t i = SCREEN_PIXELS; i < SCREEN_STORAGE; ++i)
            off_screen |= on_black.bytes[i] != 0 || on_white.bytes[i] != 0xFF;
        EXPECT_FALSE(off_screen) << "sprite at " << start << " draws below the screen";
    }
    for (const std::int32_t hidden : file.hidden_offsets)
        EXPECT_TRUE(ends.count(hidden)) << "hidden sprite at " << hidden;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleFileTest,
                         ::testing::Values(Expected{"FIGHTER.WC1", KIND_WC1, "WC1 fighter", 160, 100},
                                           Expected{"CAPSHIP.WC2", KIND_WC2, "WC2 capship", 160, 100},
                                           Expected{"COCKPIT.WC1", KIND_WC1, "WC1 cockpit", 0, 0},
                                           Expected{"SHIPS.PAK", KIND_PAK, "Privateer PAK", 0, 0},
                                           Expected{"SPRITES.SHP", KIND_SHP, "Privateer/Armada SHP", 160, 100},
                                           Expected{"CHUNKS.IFF", KIND_IFF, "Privateer/Armada IFF", 160, 100}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name: FIGHTER.WC1 becomes FIGHTER_WC1.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(SampleFiles, SomeSpritesAreStoredBehindTheLastEntryOfATable)
{
    EXPECT_FALSE(sample("FIGHTER.WC1").contents.hidden_offsets.empty());
    EXPECT_FALSE(sample("SPRITES.SHP").contents.hidden_offsets.empty());
}

// The build puts the samples next to the viewer, where the README's first
// command opens them: they must be what the generator makes now.
TEST(SampleFiles, TheBuildWroteTheCurrentSamples)
{
    for (const SampleFile& file : sample_files()) {
        const std::filesystem::path path = std::filesystem::path(GLYMR_BUILD_DIR) / "samples" / file.name;
        ASSERT_TRUE(std::filesystem::exists(path)) << path << " is made by the build (target glymr_samples)";
        EXPECT_TRUE(read_file(path) == file.contents.bytes) << path << " differs from what glymr-samples makes";
    }
}

TEST(SampleFiles, AreTheSameOnEveryRun)
{
    const std::vector<SampleFile> again = samples::make_sample_files();
    // The loop indexes both lists, so their lengths have to agree first.
    ASSERT_EQ(again.size(), sample_files().size());
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_TRUE(again[i].contents.bytes == sample_files()[i].contents.bytes) << again[i].name;
}

// A colour that a palette holds exactly is matched to an entry of that colour.
TEST(PaletteMatcher, FindsEveryColourThePaletteHolds)
{
    for (const Palette* palette : {&WC1, &WC2, &PRIV1}) {
        samples::PaletteMatcher matcher(*palette);
        for (std::size_t entry = 0; entry < 256; ++entry) {
            const std::uint8_t* rgb = palette->data() + 3 * entry;
            const std::uint8_t found = matcher.nearest({double(rgb[0]), double(rgb[1]), double(rgb[2])});
            // Compares colours and not entry numbers: a palette may hold one colour twice, and
            // then either entry is a right answer.
            const std::uint8_t* got = palette->data() + 3 * found;
            EXPECT_TRUE(std::equal(rgb, rgb + 3, got)) << "entry " << entry << " matched " << int{found};
        }
    }
}

}  // namespace
}  // namespace glymr::testing
