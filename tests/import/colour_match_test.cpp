#include "import/colour_match.h"

#include <gtest/gtest.h>

namespace glymr {
namespace {

// Every index i is the grey (i, i, i), except that 2, 5 and 9 share (50, 50, 50).
WideColours greys_with_duplicates()
{
    WideColours colours{};
    for (std::size_t i = 0; i < 256; ++i)
        colours[3 * i] = colours[3 * i + 1] = colours[3 * i + 2] = static_cast<std::uint8_t>(i);
    for (std::size_t i : {2, 5, 9}) colours[3 * i] = colours[3 * i + 1] = colours[3 * i + 2] = 50;
    return colours;
}

ReadPicture rgba_row(const std::vector<std::array<std::uint8_t, 4>>& pixels)
{
    ReadPicture read;
    read.width = static_cast<std::int32_t>(pixels.size());
    read.height = 1;
    for (const auto& p : pixels) read.rgba.insert(read.rgba.end(), p.begin(), p.end());
    return read;
}

SpritePicture original_row(const std::vector<int>& indices)  // -1: not drawn
{
    SpritePicture original;
    original.width = static_cast<std::int32_t>(indices.size());
    original.height = 1;
    for (int index : indices) {
        original.pixels.push_back(static_cast<std::uint8_t>(index < 0 ? 0 : index));
        original.drawn.push_back(index < 0 ? 0 : 1);
    }
    return original;
}

// The picture matched with the transparency it marks itself, as the importer does.
MatchedPicture matched_alone(const ReadPicture& read, const ColourChoice& choice)
{
    return match_colours(read, choice, own_transparency(read, choice));
}

TEST(ColourMatch, PrefersTheRecordsIndexThenTheLowestAndKeepsIndexZeroDrawn)
{
    const WideColours colours = greys_with_duplicates();
    const SpritePicture original = original_row({9, -1, 7, 40, 0});
    const ReadPicture read = rgba_row({{50, 50, 50, 255},    // the record's 9 has this colour: 9
                                       {50, 50, 50, 255},    // nothing drawn there: the lowest, 2
                                       {50, 50, 50, 255},    // the record's 7 is another colour: 2
                                       {40, 40, 40, 0},      // alpha 0: not drawn
                                       {0, 0, 0, 255}});     // black is index 0, and drawn
    const MatchedPicture matched = matched_alone(read, {colours, original});
    ASSERT_EQ(matched.problem, "");
    EXPECT_EQ(matched.picture.drawn, (PictureBytes{true, true, true, false, true}));
    EXPECT_EQ(matched.picture.pixels[0], 9);
    EXPECT_EQ(matched.picture.pixels[1], 2);
    EXPECT_EQ(matched.picture.pixels[2], 2);
    EXPECT_EQ(matched.picture.pixels[4], 0);
}

TEST(ColourMatch, ColourNotInThePaletteIsAnErrorUnlessTheNearestIsAskedFor)
{
    WideColours colours = greys_with_duplicates();
    colours[3 * 100] = 1;  // (1, 100, 100) is in no entry; (101, 101, 101) is the nearest
    const SpritePicture original = original_row({-1, -1});
    const ReadPicture read = rgba_row({{3, 3, 3, 255}, {99, 103, 101, 255}});
    const MatchedPicture refused = matched_alone(read, {colours, original});
    EXPECT_EQ(refused.problem, "pixel (1, 0) has colour #636765, which the palette does not hold "
                               "(--nearest takes the nearest)");
    const MatchedPicture nearest = matched_alone(read, {colours, original, 0, true});
    EXPECT_EQ(nearest.problem, "");
    EXPECT_EQ(nearest.nearest, 1);
    EXPECT_EQ(nearest.picture.pixels[1], 101);
}

TEST(ColourMatch, IndexedPictureInTheExportsPaletteKeepsItsIndicesEvenWhereColoursRepeat)
{
    const WideColours colours = greys_with_duplicates();
    ReadPicture read = rgba_row({{50, 50, 50, 255}, {0, 0, 0, 0}});
    read.indexed = true;
    read.indices = {5, 9};
    read.palette.assign(colours.begin(), colours.begin() + 30);  // the first ten entries suffice
    const MatchedPicture matched = matched_alone(read, {colours, original_row({9, -1})});
    EXPECT_EQ(matched.picture.pixels[0], 5);
    EXPECT_FALSE(matched.picture.drawn[1]);
}

// A BMP export's background index marks the undrawn pixels of a picture
// with no alpha of its own: the index where the picture keeps its indices,
// its colour in a picture saved again as RGB (a 24-bit BMP).
TEST(ColourMatch, TheListedBackgroundIsUndrawnInAPictureWithoutAlpha)
{
    const WideColours colours = greys_with_duplicates();
    const SpritePicture original = original_row({-1, 8});
    for (const bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "indexed" : "rgb");
        ReadPicture read = rgba_row({{7, 7, 7, 255}, {8, 8, 8, 255}});
        if (indexed) {
            read.indexed = true;
            read.indices = {7, 8};
            read.palette.assign(colours.begin(), colours.end());
        }
        const ColourChoice choice{colours, original, 7};
        const MatchedPicture matched = matched_alone(read, choice);
        EXPECT_EQ(matched.picture.drawn, (PictureBytes{false, true}));
        EXPECT_TRUE(same_as_exported(matched.picture, read, choice, own_transparency(read, choice)));
        EXPECT_TRUE(own_transparency(read, choice).any);
        // Where alpha marks some pixel undrawn, alpha alone does.
        read.rgba[7] = 0;
        EXPECT_EQ(matched_alone(read, choice).picture.drawn, (PictureBytes{true, false}));
    }
}

// A picture grown one column on the left, its origin moved with it: pixel
// (1, 0) is the record's pixel (0, 0), so it keeps the record's 9 among the
// indices of its colour; pixel (2, 0) lies where the record draws nothing.
TEST(ColourMatch, TheRecordsIndexIsLookedUpThroughBothOrigins)
{
    const WideColours colours = greys_with_duplicates();
    const SpritePicture original = original_row({9, -1});
    const ReadPicture read = rgba_row({{0, 0, 0, 0}, {50, 50, 50, 255}, {50, 50, 50, 255}});
    ColourChoice choice{colours, original};
    choice.picture_origin = {1, 0};
    const MatchedPicture matched = matched_alone(read, choice);
    ASSERT_EQ(matched.problem, "");
    EXPECT_EQ(matched.picture.drawn, (PictureBytes{false, true, true}));
    EXPECT_EQ(matched.picture.pixels[1], 9);
    EXPECT_EQ(matched.picture.pixels[2], 2);
}

// A colour met again is matched as it was the first time, unless several
// entries share it: there the record's index at each pixel decides.
TEST(ColourMatch, ARepeatedColourComesToWhatItCameToAloneAndEachNearestIsCounted)
{
    const WideColours colours = greys_with_duplicates();
    const SpritePicture original = original_row({-1, 9, -1, 5, -1, -1});
    const ReadPicture read = rgba_row({{50, 50, 50, 255}, {50, 50, 50, 255}, {50, 50, 50, 255}, {50, 50, 50, 255},
                                       {99, 103, 101, 255}, {99, 103, 101, 255}});
    const MatchedPicture matched = matched_alone(read, {colours, original, 0, true});
    ASSERT_EQ(matched.problem, "");
    EXPECT_EQ(matched.picture.pixels, (PictureBytes{2, 9, 2, 5, 101, 101}));
    EXPECT_EQ(matched.nearest, 2);
}

struct UndrawnCase {
    std::string name;
    std::uint8_t alpha_threshold;
    std::optional<ColourKey> key;
    enum { rgb, exports_palette, other_palette } picture;
    PictureBytes drawn;
};

// Five pixels: alpha 0, 1, 127 and 128 in grey 30, then an opaque grey 50
// (entries 2, 5 and 9); indexed, their indices are 30, 30, 30, 30 and 5.
TEST(ColourMatch, AlphaBelowTheThresholdAndTheKeysColourAreNotDrawn)
{
    const WideColours colours = greys_with_duplicates();
    const SpritePicture original = original_row({-1, -1, -1, -1, -1});
    for (const UndrawnCase& c : std::vector<UndrawnCase>{
             {"DefaultThreshold", DEFAULT_ALPHA_THRESHOLD, {}, UndrawnCase::rgb, {false, false, false, true, true}},
             {"ThresholdOne", 1, {}, UndrawnCase::rgb, {false, true, true, true, true}},
             {"KeyColour", 1, ColourKey{false, 0, {50, 50, 50}}, UndrawnCase::rgb, {false, true, true, true, false}},
             {"KeyIndexIsThePalettesColour", 1, ColourKey{true, 9, {}}, UndrawnCase::rgb,
              {false, true, true, true, false}},
             {"KeyIndexOfAPictureInTheExportsPaletteIsItsIndex", 1, ColourKey{true, 9, {}},
              UndrawnCase::exports_palette, {false, true, true, true, true}},
             {"KeyIndexOfAPictureInTheExportsPaletteTakesThatIndex", 1, ColourKey{true, 5, {}},
              UndrawnCase::exports_palette, {false, true, true, true, false}},
             {"KeyIndexOfAPictureInAnotherPaletteIsThePalettesColour", 1, ColourKey{true, 9, {}},
              UndrawnCase::other_palette, {false, true, true, true, false}},
         }) {
        SCOPED_TRACE(c.name);
        ReadPicture read = rgba_row({{30, 30, 30, 0}, {30, 30, 30, 1}, {30, 30, 30, 127}, {30, 30, 30, 128},
                                     {50, 50, 50, 255}});
        if (c.picture != UndrawnCase::rgb) {
            read.indexed = true;
            read.indices = {30, 30, 30, 30, 5};
            read.palette.assign(colours.begin(), colours.end());
            // Another palette: the same greys, listed from the top.
            if (c.picture == UndrawnCase::other_palette) {
                for (std::size_t i = 0; i < 256; ++i)
                    std::copy_n(&colours[3 * (255 - i)], 3, &read.palette[3 * i]);
                read.indices = {225, 225, 225, 225, 250};
            }
        }
        ColourChoice choice{colours, original};
        choice.alpha_threshold = c.alpha_threshold;
        choice.key = c.key ? &*c.key : nullptr;
        const MatchedPicture matched = matched_alone(read, choice);
        ASSERT_EQ(matched.problem, "");
        EXPECT_EQ(matched.picture.drawn, c.drawn);
    }
}

// A run is stored eight pixels at a time where the picture has room, the
// bytes past it written again by the next: runs shorter and longer than
// eight, undrawn among them, and the last ending short of a word.
TEST(ColourMatch, RunsOfEveryLengthLandPixelForPixel)
{
    const WideColours colours = greys_with_duplicates();
    std::vector<std::array<std::uint8_t, 4>> pixels;
    PictureBytes indices;
    PictureBytes drawn;
    for (const int length : {1, 9, 2, 8, 17, 10, 3}) {
        // The run of 10 has alpha 0: undrawn, with index 0.
        const auto grey = static_cast<std::uint8_t>(100 + length);
        const bool undrawn = length == 10;
        for (int i = 0; i < length; ++i) {
            pixels.push_back({grey, grey, grey, static_cast<std::uint8_t>(undrawn ? 0 : 255)});
            indices.push_back(undrawn ? 0 : grey);
            drawn.push_back(undrawn ? 0 : 1);
        }
    }
    const SpritePicture original = original_row(std::vector<int>(pixels.size(), -1));
    const MatchedPicture matched = matched_alone(rgba_row(pixels), {colours, original});
    ASSERT_EQ(matched.problem, "");
    EXPECT_EQ(matched.picture.pixels, indices);
    EXPECT_EQ(matched.picture.drawn, drawn);
}

}  // namespace
}  // namespace glymr
