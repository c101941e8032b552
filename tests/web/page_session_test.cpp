// The page's session driven as the page drives it, held to the native loop
// over the same file and keys; under the sanitizers too, which the browser
// test cannot run the module under.
#include "web/page_session.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <sstream>

#include "crafted_files.h"
#include "display/headless_display.h"
#include "data/container_writer.h"
#include "palette/palettes.h"
#include "export/export_file.h"
#include "render/sprite_record.h"
#include "sample_folder.h"
#include "support/test_support.h"

namespace glymr {
namespace {

// The tests open FIGHTER.WC1 by its bare name and write files of their own the same way, so they
// count on the base class for a current folder that holds the samples.
class PageSessionTest : public InSampleFolder {};

TEST_F(PageSessionTest, ShowsTheFramesAndStatusOfTheNativeLoop)
{
    // A key without a character among them, and Escape to end.
    const std::vector<Keystroke> keys = {character_key('x'), character_key('.'), extended_key(0x48),
                                         character_key('f'), character_key('2'), character_key('s'),
                                         character_key(']'), character_key(ESCAPE_KEY)};
    std::vector<HeadlessDisplay::KeyBatch> script;
    // A key without a character goes in as two codes in one batch, a 0 and then its scan code:
    // extended_key(0x48) becomes {0, 0x48}.
    for (const Keystroke& key : keys)
        script.push_back(key.code == 0 ? HeadlessDisplay::KeyBatch{0, key.scan_code}
                                       : HeadlessDisplay::KeyBatch{key.code});
    HeadlessDisplay native(script);
    std::ostringstream native_said, native_warned;
    PosixFileSystem fs;
    ASSERT_EQ(run_startup({"FIGHTER.WC1"}, {Console{native_said}, Console{native_warned}, fs, native}), 0);
    // Both runs save their snapshot as GLYMR000.BMP. Moving the native one aside leaves that name
    // to the page and keeps the two files for the comparison at the end.
    std::filesystem::rename("GLYMR000.BMP", "NATIVE.BMP");

    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "");
    ASSERT_TRUE(page.ready);
    std::size_t frame = 0;
    for (const Keystroke& key : keys) {
        const bool closed = page_key(page, key);
        // The key that closes the page shows no frame, so the comparison is skipped for it. Eight
        // keys make seven frames here, x giving frame 0 and ] frame 6.
        if (closed) break;
        ASSERT_LT(frame, native.frames().size());
        EXPECT_EQ(page.display.picture(), native.frames()[frame].pixels) << "frame " << frame;
        EXPECT_EQ(page.display.shown_palette(), native.frames()[frame].palette.value()) << "frame " << frame;
        EXPECT_EQ(page.display.status_text(), native.statuses()[frame].text) << "frame " << frame;
        ++frame;
    }
    // Catches a page that closed too early, which the loop alone would let pass.
    EXPECT_EQ(frame, native.frames().size());
    EXPECT_TRUE(page.closed);
    EXPECT_EQ(page.said.str(), native_said.str());
    EXPECT_EQ(testing::read_file("GLYMR000.BMP"), testing::read_file("NATIVE.BMP"));
}

// The go-to boxes land where the keys that reach the same place land:
// sprite 5 as . four times, offset 1028 as Backspace, + ten times and = 28.
TEST_F(PageSessionTest, GoingToASpriteOrAnOffsetShowsTheFrameTheKeysThatReachItShow)
{
    std::vector<std::uint8_t> codes = {'x', '.', '.', '.', '.', 8};
    codes.insert(codes.end(), 10, '+');
    codes.insert(codes.end(), 28, '=');
    codes.push_back(ESCAPE_KEY);
    HeadlessDisplay native(HeadlessDisplay::one_per_frame(codes));
    std::ostringstream native_said, native_warned;
    PosixFileSystem fs;
    ASSERT_EQ(run_startup({"FIGHTER.WC1"}, {Console{native_said}, Console{native_warned}, fs, native}), 0);
    // Key number n gives frame n, counted from 0: x is 0 and the fourth . is 4. There are 6 + 10 +
    // 28 + 1 = 45 codes; Escape, number 44, shows no frame, so the last = is 43.
    const std::size_t at_sprite = 4, at_offset = codes.size() - 2;

    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "");
    EXPECT_FALSE(page_go_to(page, 4, 0)) << "not before the viewer starts";
    ASSERT_FALSE(start_page_viewer(page));
    ASSERT_TRUE(page_go_to(page, 4, 0));
    EXPECT_EQ(page.display.picture(), native.frames().at(at_sprite).pixels);
    EXPECT_EQ(page.display.status_text(), native.statuses().at(at_sprite).text);
    // With -1 for the sprite it is the offset that counts. Sprites are numbered from 0 in the
    // call, so 4 above is sprite 5.
    ASSERT_TRUE(page_go_to(page, -1, 1028));
    EXPECT_EQ(page.display.picture(), native.frames().at(at_offset).pixels);
    EXPECT_EQ(page.display.status_text(), native.statuses().at(at_offset).text);
}

// The canvas takes each pixel as the bytes red, green, blue, alpha: the
// frame is the picture shown in its palette's colours, widened to 8 bits.
TEST_F(PageSessionTest, TheFrameIsThePictureInTheCanvasBytesOfThePaletteShown)
{
    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "");
    ASSERT_FALSE(start_page_viewer(page));
    ASSERT_FALSE(page_key(page, character_key('.')));
    // The second palette shows that the frame is painted anew from whatever palette is shown at
    // the time.
    for (const Palette* palette : {&WC1, &ARM}) {
        page.display.set_palette(*palette);
        const PackedPicture& frame = paint_page_frame(page);
        // Read byte by byte because the canvas depends on the order in memory and not on the value
        // of a packed pixel.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.data());
        // Six bits become eight by putting the top two bits at the bottom again: 0 stays 0, 32
        // becomes 130 and 63 becomes 255, where a bare shift would stop at 252.
        const auto widen = [](std::uint8_t component) { return (component & 63) << 2 | (component & 63) >> 4; };
        std::size_t drawn = 0;
        for (std::size_t i = 0; i < SCREEN_PIXELS; ++i) {
            const std::size_t colour = 3 * std::size_t{page.display.picture()[i]};
            const std::array<int, 4> expected{widen((*palette)[colour]), widen((*palette)[colour + 1]),
                                              widen((*palette)[colour + 2]), 255};
            const std::array<int, 4> shown{bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
            ASSERT_EQ(shown, expected) << "pixel " << i;
            // Without this count an empty picture would pass, as blank pixels agree too.
            drawn += page.display.picture()[i] != 0;
        }
        EXPECT_GT(drawn, 0u) << "a sprite is on screen";
    }
}

// The grid's pictures are the export's, in RGBA: the same size, each
// drawn pixel in its colour; none for an entry the directory lacks.
TEST_F(PageSessionTest, TheGridsPicturesAreTheExportsInTheColoursOnScreen)
{
    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "");
    ASSERT_FALSE(start_page_viewer(page));
    ASSERT_EQ(plan_page_export(page, false), 32u);
    for (const std::int32_t index : {0, 31}) {
        // A copy, which painting the grid's picture next cannot change. Entries 0 and 31 are the
        // two ends of the directory.
        const PagePicture exported = paint_export_picture(page, static_cast<std::size_t>(index));
        const PagePicture& grid = paint_grid_picture(page, index);
        ASSERT_EQ(grid.width, exported.width) << index;
        ASSERT_EQ(grid.height, exported.height) << index;
        ASSERT_EQ(grid.pixels.size(), exported.pixels.size() * 4) << index;
        const WideColours colours = widen_palette(page.display.shown_palette());
        for (std::size_t i = 0; i < exported.pixels.size(); ++i) {
            // The export holds one palette index a pixel and sets one index aside as transparent;
            // the grid holds four bytes and says the same with alpha 0. The colour under a
            // transparent pixel is left open.
            const bool drawn = exported.pixels[i] != exported.transparent;
            EXPECT_EQ(grid.pixels[4 * i + 3], drawn ? 255 : 0) << index << " pixel " << i;
            if (drawn) {
                EXPECT_EQ(grid.pixels[4 * i], colours[3 * std::size_t{exported.pixels[i]}]) << i;
            }
        }
    }
    for (const std::int32_t outside : {-1, 32}) EXPECT_EQ(paint_grid_picture(page, outside).width, 0) << outside;
}

TEST_F(PageSessionTest, TheGridsScanFindsFollowTheDirectoryAsTheExportersDo)
{
    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "");
    ASSERT_FALSE(start_page_viewer(page));
    ASSERT_EQ(plan_page_export(page, true), 35u);
    // Cells 0 to 31 are the directory and the scan's finds follow as 32 to 34, the same places
    // they take among the 35 exported rows.
    ASSERT_EQ(find_grid_records(page, true), 3u);
    for (std::int32_t cell = 32; cell < 35; ++cell) {
        const ManifestRow& row = page.exported[static_cast<std::size_t>(cell)];
        EXPECT_EQ(grid_offset(page, cell), row.offset) << cell;
        EXPECT_EQ(paint_grid_picture(page, cell).width, row.layout.width()) << cell;
    }
    EXPECT_EQ(grid_offset(page, 35), -1);
    // Turning the scan off takes its finds away again, so cell 32, valid a moment ago, has no
    // offset and no picture.
    EXPECT_EQ(find_grid_records(page, false), 0u);
    EXPECT_EQ(grid_offset(page, 32), -1) << "the directory alone without the scan";
    EXPECT_EQ(paint_grid_picture(page, 32).width, 0);
}

TEST_F(PageSessionTest, TheAnimationIsTheRangesPicturesOnTheBoxTheyShare)
{
    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "");
    ASSERT_FALSE(start_page_viewer(page));
    ASSERT_EQ(plan_page_export(page, false), 32u);
    // A copy of the last four rows, entries 28 to 31, which the page's later plans cannot touch.
    // The range in the call below includes both ends, hence 4 frames.
    const std::vector<ManifestRow> range(page.exported.begin() + 28, page.exported.end());
    const AlignedBox box = common_box(range);
    ASSERT_EQ(plan_page_animation(page, 28, 31), 4u);
    for (std::size_t frame = 0; frame < range.size(); ++frame) {
        const PagePicture& picture = paint_animation_picture(page, frame);
        EXPECT_EQ(picture.width, box.width()) << frame;
        EXPECT_EQ(picture.height, box.height()) << frame;
        // The frame's own pixels at its place in the box, its origin on the box's.
        const SpritePicture sprite = paint_sprite(page.viewer.file.image, range[frame].offset, range[frame].layout);
        // A frame's place is its distance from the box's least corner: with min_x at -10 in a box
        // from -16, it starts at column 6.
        const std::int32_t left = range[frame].layout.min_x - box.min_x;
        const std::int32_t top = range[frame].layout.min_y - box.min_y;
        for (std::int32_t y = 0; y < box.height(); ++y) {
            for (std::int32_t x = 0; x < box.width(); ++x) {
                const bool inside = x >= left && x < left + sprite.width && y >= top && y < top + sprite.height;
                const std::size_t at = static_cast<std::size_t>(inside ? (y - top) * sprite.width + (x - left) : 0);
                const bool drawn = inside && sprite.drawn[at] != 0;
                ASSERT_EQ(picture.pixels[4 * static_cast<std::size_t>(y * box.width() + x) + 3], drawn ? 255 : 0)
                    << frame << " at " << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(plan_page_animation(page, -1, 3), 0u);
    EXPECT_EQ(plan_page_animation(page, 30, 32), 0u);
    // The whole warning is one line about entry 32, so the range beginning at -1 is refused
    // without a word.
    EXPECT_EQ(page.warned.str(),
              "FIGHTER.WC1: --gif: directory entry 32 is listed, but the directory has 32 entries; no GIF written\n");
    ASSERT_TRUE(page_key(page, character_key(ESCAPE_KEY)));
    EXPECT_EQ(plan_page_animation(page, 0, 3), 0u) << "a closed file animates nothing";
}

// A long thin sprite across and one down: each small, but their box is more
// than a picture may be, which the page would hold whole for a frame.
TEST_F(PageSessionTest, AnAnimationWhoseFramesWouldBeLargerThanAPictureIsNotPlayed)
{
    SpriteTable table;
    // Each extent leaves out the origin's own pixel: 4096 to one side and 0 to the other make
    // 4097. The sprites are 4097 x 1 and 1 x 4097, but the box around both has 4097 x 4097 =
    // 16785409 pixels, above the limit of 4096 x 4096 = 16777216.
    table.sprites.push_back(testing::SpriteRecord().extents(4096, 0, 0, 0).plain_row(0, 0, {1}).terminator().bytes());
    table.sprites.push_back(testing::SpriteRecord().extents(0, 0, 4096, 0).plain_row(0, 0, {2}).terminator().bytes());
    testing::write_file("THIN.SHP", write_flat_shape_file(table).bytes);
    PageSession page;
    open_page_session(page, "THIN.SHP", "");
    ASSERT_FALSE(start_page_viewer(page));
    EXPECT_EQ(plan_page_animation(page, 0, 0), 1u);
    EXPECT_EQ(plan_page_animation(page, 0, 1), 0u);
    EXPECT_EQ(page.warned.str(), "THIN.SHP: an animation of its 2 frames would be 4097 x 4097 pixels a frame, larger "
                                 "than the page's 16777216; not played\n");
    // The refused plan also drops the one frame the plan before it had set up.
    EXPECT_TRUE(page.animation.empty());
}

TEST_F(PageSessionTest, ExportsThePlanOfTheExporterInThePaletteShown)
{
    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "");
    ASSERT_EQ(plan_page_export(page, true), 35u) << "32 in the directory, 3 found by the scan";
    EXPECT_EQ(page.exported.front().palette, "WC1");
    const PagePicture& first = paint_export_picture(page, 0);
    EXPECT_EQ(first.channels, 1) << "indexed, as the exporter writes it";
    EXPECT_EQ(first.pixels.size(), static_cast<std::size_t>(page.exported.front().layout.area()));

    EXPECT_FALSE(page.exported.front().data) << "no data file named without the script's CRC-32";

    ASSERT_FALSE(page_key(page, character_key('x')));
    EXPECT_EQ(choose_page_palette(page, "ARM"), "");
    // The checksum is handed in by the caller and comes back in the row as given; the name and the
    // size are those of the opened file.
    plan_page_export(page, false, 0x1c291ca3);
    EXPECT_EQ(page.exported.front().palette, "ARM");
    ASSERT_TRUE(page.exported.back().data);
    EXPECT_EQ(page.exported.back().data->name, "FIGHTER.WC1");
    EXPECT_EQ(page.exported.back().data->bytes, page.viewer.file.image.size);
    EXPECT_EQ(page.exported.back().data->crc32, 0x1c291ca3u);
    EXPECT_NE(choose_page_palette(page, "NO-SUCH.PAL"), "");
    // Compares addresses, so the palette has to be the built-in ARM itself and not a copy with the
    // same colours.
    EXPECT_EQ(page.display.current_palette(), &ARM) << "a palette that cannot be read changes nothing";

    ASSERT_TRUE(page_key(page, character_key(ESCAPE_KEY)));
    EXPECT_EQ(plan_page_export(page, false), 0u) << "a closed file exports nothing";
}

// The page copies a palette file the user picks into its own folder under
// the file's own name: never a built-in palette, and named as the user knows it.
TEST_F(PageSessionTest, APaletteFileIsShownAndRefusedByItsOwnName)
{
    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "");
    ASSERT_FALSE(page_key(page, character_key('x')));
    // The file has the name of a built-in palette, so a lookup that tried those first would show
    // up in the status line and in the export's palette name.
    testing::write_file("WC2", testing::Bytes(PALETTE_BYTES, 7));
    EXPECT_EQ(choose_page_palette_file(page, "WC2"), "");
    EXPECT_NE(page.display.status_text().find("| palette file WC2 |"), std::string::npos) << page.display.status_text();
    plan_page_export(page, false);
    EXPECT_EQ(page.exported.front().palette, "file WC2");

    testing::write_file("broken.pal", {1, 2, 3});
    EXPECT_EQ(choose_page_palette_file(page, "broken.pal"),
              "broken.pal: not a palette file: 3 bytes, neither JASC-PAL, GIMP, an indexed PNG nor a colour table of "
              "768 or 772 bytes");
    EXPECT_NE(page.display.status_text().find("| palette file WC2 |"), std::string::npos)
        << "a palette that cannot be read changes nothing";
}

TEST_F(PageSessionTest, ThePlanKeepsToTheExportersTotalOfPixelsAndSaysWhatItLeavesOut)
{
    // 18 records of 4096 x 4096 pixels: 16 of them fill the total exactly.
    SpriteTable table;
    // Extents of 4095 make 4096 x 4096 = 16777216 pixels, and 16 of those are 268435456, the total
    // itself; two remain, 33554432 pixels. One pixel is drawn in each, so the file stays small
    // although the areas are huge.
    for (std::uint8_t i = 0; i < 18; ++i)
        table.sprites.push_back(
            testing::SpriteRecord().extents(4095, 0, 4095, 0).plain_row(0, 0, {i}).terminator().bytes());
    const WrittenFile large = write_flat_shape_file(table);
    testing::write_file("LARGE.SHP", large.bytes);
    PageSession page;
    open_page_session(page, "LARGE.SHP", "");
    ASSERT_TRUE(page.ready);
    ASSERT_EQ(plan_page_export(page, false), 16u);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(page.exported[i].offset, large.sprite_offsets[i]) << i;
    EXPECT_EQ(page.warned.str(),
              "LARGE.SHP: 2 more pictures (33554432 pixels) would pass the total of 268435456 pixels for one "
              "file; not exported (--max-pixels raises it)\n");
}

TEST_F(PageSessionTest, AFileTooLargeForTheModuleIsTurnedDownByItsLength)
{
    // The file on disk is emptied, so the refusal can come only from the length passed in: 3 << 30
    // is 3221225472, more than a signed 32-bit size holds. The shift is done in 64 bits because it
    // would overflow an int.
    std::filesystem::resize_file("FIGHTER.WC1", 0);
    PageSession page;
    open_page_session(page, "FIGHTER.WC1", "", std::int64_t{3} << 30);
    EXPECT_FALSE(page.ready);
    EXPECT_TRUE(page.closed);
    EXPECT_NE(page.said.str().find("3221225472 bytes...File too large\n"), std::string::npos) << page.said.str();
}

// The exporter's budget for the walks over the records, and its line.
TEST_F(PageSessionTest, RecordsOverlappingWithoutEndStopAsTheExporterStops)
{
    testing::write_file("STREAM.SHP", records_sharing_one_row_stream(1 << 20));
    PageSession page;
    open_page_session(page, "STREAM.SHP", "");
    // The records met before the walks stop stay in the plan; only the later ones are dropped.
    EXPECT_EQ(plan_page_export(page, false), 12u);
    EXPECT_EQ(page.warned.str(), "STREAM.SHP: Record walks stopped after 25165824 bytes walked, at offset 6476 after "
                                 "12 records: the file's records overlap; later ones are not exported.\n");
}

}  // namespace
}  // namespace glymr
