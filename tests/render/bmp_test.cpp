/*
 * Checks the bytes of an encoded picture and then what saving does with files that can, cannot or
 * must not be written. The encoder tests look at headers, colour entries and rows in memory. The
 * saving tests share a fixture that captures the messages, and compare the file on disk with a
 * fresh encoding of the same screen and palette.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "render/bmp.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::TempDir;

constexpr std::uint8_t HIDDEN = 0xEE;  // the never-shown bytes behind the picture

// Every visible byte tells its row and column apart from its neighbours'.
ScreenBuffer numbered_screen()
{
    // The fill covers the whole storage and so has to come before the picture is drawn over it.
    // The pattern keeps the low eight bits: row 199, column 0 gives 1393, stored as 113.
    ScreenBuffer screen;
    screen.bytes.fill(HIDDEN);
    for (std::int32_t row = 0; row < SCREEN_HEIGHT; ++row)
        for (std::int32_t column = 0; column < SCREEN_WIDTH; ++column)
            put_pixel(screen, column, row, static_cast<std::uint8_t>(row * 7 + column));
    return screen;
}

// Leaves the other entries black, so a colour written to a neighbouring entry shows.
Palette palette_with(std::size_t entry, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    Palette palette{};
    palette[3 * entry] = red;
    palette[3 * entry + 1] = green;
    palette[3 * entry + 2] = blue;
    return palette;
}

// Returns a vector, the type that reading a file back gives, so both can be compared directly.
Bytes encoded(const ScreenBuffer& screen, const Palette& palette)
{
    BmpBytes bytes;
    encode_bmp(screen, palette, bytes);
    return Bytes(bytes.begin(), bytes.end());
}

TEST(EncodeBmp, Headers)
{
    const Bytes file = encoded(numbered_screen(), Palette{});
    // Numbers are stored low byte first. The file size 0xFE36 is 65078: 54 bytes of headers, 1024
    // of colours and 64000 of pixels. The pixels start at 0x0436, or 1078. Width 0x140 is 320 and
    // height 0xC8 is 200; a positive height means that the bottom row comes first.
    const Bytes expected = {
        0x42, 0x4D, 0x36, 0xFE, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x04, 0x00, 0x00,  // file header
        0x28, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    };
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), expected);
}

TEST(EncodeBmp, ColourEntriesAreBlueGreenRedZeroTimesFour)
{
    Palette palette = palette_with(128, 63, 0, 32);
    palette[3 * 255] = 1;
    palette[3 * 255 + 1] = 2;
    palette[3 * 255 + 2] = 3;
    const Bytes file = encoded(numbered_screen(), palette);
    const auto entry = [&](std::size_t i) { return Bytes(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i); };
    // Red 63, green 0 and blue 32 are multiplied by four and stored blue first. Full red becomes
    // 252 here, not the 255 that widening gives.
    EXPECT_EQ(entry(128), (Bytes{128, 0, 252, 0}));
    EXPECT_EQ(entry(255), (Bytes{12, 8, 4, 0}));
    EXPECT_EQ(entry(127), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(entry(129), (Bytes{0, 0, 0, 0}));
}

TEST(EncodeBmp, RowsBottomUpFromTheVisiblePictureOnly)
{
    const ScreenBuffer screen = numbered_screen();
    const Bytes file = encoded(screen, Palette{});
    // Must stop the test on failure, since the lines below index up to the last byte.
    ASSERT_EQ(file.size(), 65078u);
    // The first row in the file is screen row 199; the top row comes last, at 1078 + 199 * 320 =
    // 64758.
    EXPECT_EQ(file[1078], get_pixel(screen, 0, 199));
    EXPECT_EQ(file[1078 + 199 * 320], get_pixel(screen, 0, 0));
    for (std::int32_t row = 0; row < SCREEN_HEIGHT; ++row)
        for (std::int32_t column = 0; column < SCREEN_WIDTH; ++column)
            ASSERT_EQ(file[1078 + (199 - row) * 320 + column], get_pixel(screen, column, row))
                << "row " << row << ", column " << column;
}

// GoogleTest builds a new fixture for each test, so the directory and the captured messages start
// out empty.
class SaveBmp : public ::testing::Test {
protected:
    int save(const std::string& name, SaveMode mode = SaveMode::replace)
    {
        return save_bmp(name, screen, palette, Console{said}, mode);
    }

    TempDir dir;
    ScreenBuffer screen = numbered_screen();
    Palette palette = palette_with(1, 63, 0, 32);
    std::ostringstream said;
};

TEST_F(SaveBmp, WritesTheEncodedFileSilently)
{
    const auto path = dir / "GLYMR000.BMP";
    ASSERT_EQ(save(path, SaveMode::create_new), 0);
    EXPECT_EQ(testing::read_file(path), encoded(screen, palette));
    EXPECT_EQ(said.str(), "");
}

TEST_F(SaveBmp, ReplacesAnExistingFile)
{
    const auto path = dir / "old.bmp";
    // Longer than the 65078 bytes of a picture, so old content left behind the new would show.
    testing::write_file(path, Bytes(100000, 0x11));
    ASSERT_EQ(save(path), 0);
    EXPECT_EQ(testing::read_file(path), encoded(screen, palette));
}

TEST_F(SaveBmp, CreateNewNeverTouchesAnExistingFile)
{
    const auto path = dir / "GLYMR000.BMP";
    testing::write_file(path, Bytes{1, 2, 3});
    EXPECT_EQ(save(path, SaveMode::create_new), -1);
    EXPECT_EQ(said.str(), "Unable to open " + path.string() + " for writing.\n");
    EXPECT_EQ(testing::read_file(path), (Bytes{1, 2, 3}));
}

// Root may write anywhere permissions are concerned, so these names fail by
// their shape: nothing can be created beneath them.
class UnopenableName : public SaveBmp, public ::testing::WithParamInterface<std::string> {};

TEST_P(UnopenableName, IsReportedAndCreatesNothing)
{
    // Sets up the obstacles for the parameters: a regular file used as a directory, and a
    // directory used as a file. The third name lies in a directory that is not created.
    testing::write_file(dir / "plain_file", Bytes{7});
    std::filesystem::create_directory(dir / "folder");
    const std::string name = (dir / GetParam()).string();
    for (SaveMode mode : {SaveMode::replace, SaveMode::create_new}) {
        // Clears the message of the previous mode, or the second comparison would see both.
        said.str("");
        EXPECT_EQ(save(name, mode), -1);
        EXPECT_EQ(said.str(), "Unable to open " + name + " for writing.\n");
    }
    EXPECT_EQ(testing::read_file(dir / "plain_file"), Bytes{7});
    // The parent directory of the name must not be created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

INSTANTIATE_TEST_SUITE_P(SaveBmp, UnopenableName,
                         ::testing::Values("plain_file/GLYMR000.BMP", "missing/GLYMR000.BMP", "folder"));

TEST_F(SaveBmp, FullDeviceIsAFailure)
{
    ASSERT_TRUE(std::filesystem::is_character_file("/dev/full")) << "this test needs the device /dev/full";
    EXPECT_EQ(save("/dev/full"), -1);
    // A device is never opened for writing: what it does with the bytes is not a file's.
    EXPECT_EQ(said.str(), "Unable to open /dev/full for writing.\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "a device must never be removed";
}

TEST_F(SaveBmp, CutOffFileIsRemoved)
{
    const auto path = dir / "GLYMR000.BMP";
    int result;
    {
        // The file can be opened, but 4096 bytes are far fewer than the 65078 needed, so the write
        // fails part way. The inner block ends the life of the limit before the results are
        // checked.
        testing::FileSizeLimit limit(4096);
        result = save(path);
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(said.str(), "Unable to write " + path.string() + ".\n");
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace glymr
