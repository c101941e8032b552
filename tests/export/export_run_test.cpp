/*
 * Runs the exporter on small data files built in a temporary folder and checks what it leaves
 * behind: pictures, manifests, sheets and GIFs, along with its status and messages. Most tests go
 * through a fixture that writes a fighter file first and keeps the offsets its builder reported,
 * so that manifest rows can be held against them. Pictures are read back from disk instead of
 * being trusted from the summary. Further tests feed bad command lines to the exporter, call the
 * argument parser directly, or start the built program. An output folder that already holds
 * results makes a later run fail, so tests that run more than once use --force, a new folder or a
 * cleared one.
 */
#include "export/export_run.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/sprite_file_fixtures.h"
#include "export/exported.h"
#include "export/export_options.h"
#include "export/png_read.h"
#include "render/sprite_record.h"
#include "support/png_chunks.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::TempDir;

using testing::Exported;

Exported run(const std::vector<std::string>& args) { return testing::run_exporter(args); }

// Reads a text file into lines without their newlines. A newline at the end adds no empty line, so
// a manifest's count is its header plus its rows. A file that cannot be opened gives an empty
// list, which the size checks then catch.
std::vector<std::string> lines_of(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Splits a manifest row at every comma. Quotes get no special treatment, so it suits only rows
// whose values hold no commas.
std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    // std::getline yields no field after a trailing comma: "a,b," would give two fields. The empty
    // third is added here so that column numbers and counts stay right.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// Each test gets a new fixture object, and so its own folder and its own copy of the data file.
class ExportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests rely on what this builder makes: seven directory entries, numbered 0 to 6, and
        // one hidden sprite that only a scan finds. Another file here would change the counts and
        // names they expect.
        fighter_ = testing::fighter_file(5);
        testing::write_file(dir_ / "FIGHTER.WC1", fighter_.bytes);
    }

    std::string file() const { return (dir_ / "FIGHTER.WC1").string(); }
    // Only the path: SetUp does not create the folder, so a test can tell whether a run made it.
    std::filesystem::path out() const { return dir_ / "out"; }

    TempDir dir_;
    WrittenFile fighter_;
};

TEST_F(ExportRun, WritesAPictureForEveryDirectoryEntryAndTheManifests)
{
    const Exported result = run({file(), "--out", out().string()});
    EXPECT_EQ(result.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, file() + ": WC1 fighter, 7 pictures in " + out().string() + "/\n");

    const std::vector<std::string> csv = lines_of(out() / "manifest.csv");
    // The header line comes first, so the row of sprite i is at csv[i + 1]. This must be an
    // ASSERT, since the loop indexes by the number of sprites.
    ASSERT_EQ(csv.size(), 1 + fighter_.sprite_offsets.size());
    for (std::size_t i = 0; i < fighter_.sprite_offsets.size(); ++i) {
        const std::vector<std::string> row = fields_of(csv[i + 1]);
        ASSERT_EQ(row.size(), 20u);
        // The number in the name has four digits. The fixed "000" works because i stays below 10
        // here.
        EXPECT_EQ(row[0], "FIGHTER_000" + std::to_string(i) + ".png");
        EXPECT_EQ(row[1], std::to_string(i));
        EXPECT_EQ(row[2], std::to_string(fighter_.sprite_offsets[i]));
        EXPECT_EQ(row[13], "normal");
        EXPECT_EQ(row[14], "directory");
        // The data file the rows describe.
        EXPECT_EQ(row[17], std::filesystem::path(file()).filename().string());
        EXPECT_EQ(row[18], std::to_string(std::filesystem::file_size(file())));
        // The picture is decoded, and its own width and height must agree with columns 10 and 11
        // of its row.
        const testing::StoredPng png = testing::read_png(out() / row[0]);
        EXPECT_EQ(png.error, "");
        EXPECT_EQ(std::to_string(png.width), row[10]);
        EXPECT_EQ(std::to_string(png.height), row[11]);
    }
    EXPECT_TRUE(std::filesystem::exists(out() / "manifest.json"));
}

// The origin travels in the picture: one grAb chunk before the pixels,
// holding the manifest's origin_x and origin_y, scale included. The sheet,
// of many sprites, has none.
TEST_F(ExportRun, EveryPictureHoldsTheManifestsOriginInAGrabChunkBeforeItsPixels)
{
    for (const std::int32_t scale : {1, 3}) {
        SCOPED_TRACE(scale);
        // A folder for each scale keeps the second run from being refused over the first one's
        // files.
        const std::filesystem::path folder = dir_ / ("scale" + std::to_string(scale));
        ASSERT_EQ(run({file(), "--scale", std::to_string(scale), "--sheet", "--out", folder.string()}).status,
                  EXPORT_ALL_WRITTEN);
        const std::vector<std::string> csv = lines_of(folder / "manifest.csv");
        for (std::size_t i = 1; i < csv.size(); ++i) {
            const std::vector<std::string> row = fields_of(csv[i]);
            SCOPED_TRACE(row[0]);
            // The expected chunk is built from the manifest's columns 8 and 9, so this checks that
            // manifest and picture agree, at scale 3 as well as at 1.
            const PictureOrigin origin{std::stoi(row[8]), std::stoi(row[9])};
            const auto expected = grab_chunk_data(origin);
            const std::vector<testing::PngChunk> chunks = testing::png_chunks(testing::read_file(folder / row[0]));
            // Finds the first chunk of a name, or the end of the list if there is none.
            const auto named = [&](const std::string& name) {
                return std::find_if(chunks.begin(), chunks.end(),
                                    [&](const testing::PngChunk& chunk) { return chunk.name == name; });
            };
            const auto grab = named("grAb");
            ASSERT_NE(grab, chunks.end());
            // Both iterators point into the same list, which is in file order, so "less than"
            // means "earlier in the file".
            EXPECT_LT(grab, named("IDAT"));
            EXPECT_EQ(grab->data, Bytes(expected.begin(), expected.end()));
            // The search above stops at the first match, so a second grAb chunk would go unnoticed
            // without this count.
            EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(),
                                    [](const testing::PngChunk& chunk) { return chunk.name == "grAb"; }),
                      1);
        }
        for (const testing::PngChunk& chunk : testing::png_chunks(testing::read_file(folder / "FIGHTER_sheet.png")))
            EXPECT_NE(chunk.name, "grAb");
    }
}

TEST_F(ExportRun, ScanAddsTheHiddenSpriteMarkedAsFoundByScan)
{
    const Exported result = run({"--scan", file(), "--out=" + out().string()});
    EXPECT_EQ(result.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(result.out, file() + ": WC1 fighter, 8 pictures in " + out().string() + "/ (1 found by scan)\n");
    const std::vector<std::string> csv = lines_of(out() / "manifest.csv");
    ASSERT_EQ(csv.size(), 9u);
    const std::vector<std::string> row = fields_of(csv[8]);
    EXPECT_EQ(row[0], "FIGHTER_0007.png");
    EXPECT_EQ(row[1], "");
    EXPECT_EQ(row[2], std::to_string(fighter_.hidden_offsets[0]));
    EXPECT_EQ(row[14], "scan");
}

TEST_F(ExportRun, AnExistingOutputIsNotOverwrittenAndNothingElseWritten)
{
    std::filesystem::create_directories(out());
    // Picture 3 is in the way, not picture 0. An exporter that looked for existing files only as
    // it wrote each one would already have written 0000 to 0002 by then, and the checks below
    // would find FIGHTER_0000.png.
    testing::write_file(out() / "FIGHTER_0003.png", {7});
    const Exported result = run({file(), "--out", out().string()});
    EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
    EXPECT_EQ(result.err, "glymr-export: " + file() + ": " + (out() / "FIGHTER_0003.png").string() +
                              " already exists; nothing written (--force replaces them)\n");
    EXPECT_EQ(testing::read_file(out() / "FIGHTER_0003.png"), (Bytes{7}));
    EXPECT_FALSE(std::filesystem::exists(out() / "FIGHTER_0000.png"));
    EXPECT_FALSE(std::filesystem::exists(out() / "manifest.csv"));

    // The single byte put there before is no PNG, so reading the picture without an error shows
    // that --force really replaced it.
    const Exported forced = run({file(), "--out", out().string(), "--force"});
    EXPECT_EQ(forced.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(testing::read_png(out() / "FIGHTER_0003.png").error, "");
}

// The missing file is named first, to show that the failure does not end the run. It still turns
// the status of the whole run into EXPORT_SOME_FAILED.
TEST_F(ExportRun, AFileThatFailsToLoadIsReportedAndTheOthersStillExported)
{
    const std::string missing = (dir_ / "MISSING.WC1").string();
    const Exported result = run({missing, file(), "--out", out().string()});
    EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
    EXPECT_EQ(result.err, "glymr-export: " + missing + ": Unable to open file: No such file or directory\n");
    // With several files, each gets a folder of its own inside --out.
    EXPECT_EQ(lines_of(out() / "FIGHTER" / "manifest.csv").size(), 8u);
    EXPECT_FALSE(std::filesystem::exists(out() / "MISSING"));
}

// With several files the folder takes its name from the file without its extension, so both of
// these would go to out/FIGHTER. The earlier file keeps the folder and the later one is refused;
// the manifest's 8 lines are the header and the first file's 7 rows.
TEST_F(ExportRun, TwoFilesOfOneNameDoNotShareAFolder)
{
    std::filesystem::create_directories(dir_ / "other");
    testing::write_file(dir_ / "other" / "FIGHTER.WC1", fighter_.bytes);
    const std::string second = (dir_ / "other" / "FIGHTER.WC1").string();
    const Exported result = run({file(), second, "--out", out().string()});
    EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
    EXPECT_EQ(result.err, "glymr-export: " + second + ": its pictures would go to " + (out() / "FIGHTER").string() +
                              " with those of an earlier file; not exported\n");
    EXPECT_EQ(lines_of(out() / "FIGHTER" / "manifest.csv").size(), 8u);
}

TEST_F(ExportRun, CutRecordIsMarkedCut)
{
    // An SHP file whose last sprite loses its terminator: its last pixel byte
    // is then the file's last byte.
    std::mt19937 random(1);
    ByteString bytes = write_flat_shape_file(testing::random_table(random, 3, 0)).bytes;
    // The terminator is the last two bytes of the file.
    bytes.erase(bytes.end() - 2, bytes.end());
    testing::write_file(dir_ / "CUT.SHP", bytes);
    const Exported result = run({(dir_ / "CUT.SHP").string(), "--out", out().string()});
    EXPECT_EQ(result.status, EXPORT_ALL_WRITTEN);
    const std::vector<std::string> csv = lines_of(out() / "manifest.csv");
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(fields_of(csv[2])[13], "normal");
    // Column 3 is where the record ends. With no terminator to stop at, the cut record ends where
    // the file does. It still counts as exported, and only column 13 tells it from a whole one.
    EXPECT_EQ(fields_of(csv[3])[3], std::to_string(bytes.size()));
    EXPECT_EQ(fields_of(csv[3])[13], "cut");
}

TEST_F(ExportRun, AnOversizedPictureIsReportedAndLeftOutWhileTheRestIsWritten)
{
    // Extents of 65535 on every side: a picture of 131071 x 131071 pixels.
    SpriteTable table;
    table.sprites.push_back(testing::SpriteRecord().extents(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF).terminator().bytes());
    table.sprites.push_back(testing::SpriteRecord().extents(0, 0, 0, 0).plain_row(0, 0, {3}).terminator().bytes());
    const WrittenFile shp = write_flat_shape_file(table);
    const std::string path = (dir_ / "HUGE.SHP").string();
    testing::write_file(path, shp.bytes);
    // A single rejected sprite gets its own line, with its size, even without --verbose.
    const Exported result = run({path, "--out", out().string()});
    EXPECT_EQ(result.status, EXPORT_SOME_FAILED);
    EXPECT_EQ(result.err, "glymr-export: " + path + ": the sprite at offset " + std::to_string(shp.sprite_offsets[0]) +
                              " would be 131071 x 131071 pixels; not exported\n");
    const std::vector<std::string> csv = lines_of(out() / "manifest.csv");
    ASSERT_EQ(csv.size(), 2u);
    // The good sprite keeps its number from the file: it is 0001 although 0000 was left out.
    // Numbers are not closed up after a rejection.
    EXPECT_EQ(fields_of(csv[1])[0], "HUGE_0001.png");
    EXPECT_FALSE(std::filesystem::exists(out() / "HUGE_0000.png"));
}

TEST_F(ExportRun, BmpPicturesAndQuietRun)
{
    const Exported result = run({file(), "--out", out().string(), "--format", "bmp", "--background", "5", "--quiet"});
    EXPECT_EQ(result.status, EXPORT_ALL_WRITTEN);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const Bytes bmp = testing::read_file(out() / "FIGHTER_0000.bmp");
    // Guards the look at the first byte, which would be out of bounds in an empty file.
    ASSERT_GT(bmp.size(), 2u);
    EXPECT_EQ(bmp[0], 'B');
    // The manifest must name the files actually written, extension included.
    EXPECT_EQ(fields_of(lines_of(out() / "manifest.csv")[1])[0], "FIGHTER_0000.bmp");
}

TEST_F(ExportRun, APaletteFilesColoursGoIntoThePicturesExactly)
{
    // 8-bit colours that no 6-bit table holds: each must arrive unchanged.
    std::string jasc = "JASC-PAL\n0100\n256\n";
    Bytes expected;
    for (int i = 0; i < 256; ++i) {
        // Three different runs of values, so that swapped components or shifted entries show up.
        // Entry 7 is 7, 248 and (7 * 37 + 1) & 0xFF = 260 & 0xFF = 4.
        const int colour[3] = {i, 255 - i, (i * 37 + 1) & 0xFF};
        for (const int component : colour) expected.push_back(static_cast<std::uint8_t>(component));
        jasc += std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " " + std::to_string(colour[2]) + "\n";
    }
    testing::write_file(dir_ / "game.pal", Bytes(jasc.begin(), jasc.end()));

    for (const std::string format : {"png", "bmp"}) {
        const std::filesystem::path folder = dir_ / format;
        const Exported result =
            run({file(), "--palette", (dir_ / "game.pal").string(), "--format", format, "--out", folder.string()});
        ASSERT_EQ(result.status, EXPORT_ALL_WRITTEN) << result.err;
        // Both formats are brought to red, green, blue order, three bytes per entry, to be
        // compared with the same list.
        Bytes stored;
        if (format == "png") {
            stored = testing::read_png(folder / "FIGHTER_0000.png").palette;
        } else {
            // The BMP's table: blue, green, red and a zero per entry.
            const Bytes bmp = testing::read_file(folder / "FIGHTER_0000.bmp");
            // The table starts after the 14-byte file header and the 40-byte info header, at 54,
            // and has 256 entries of 4 bytes, 1024 in all. Entry 7 is at 54 + 28 = 82. The bytes
            // are taken in reverse to turn blue, green, red into red, green, blue.
            for (std::size_t at = 54; at < 54 + 1024; at += 4)
                stored.insert(stored.end(), {bmp[at + 2], bmp[at + 1], bmp[at]});
        }
        EXPECT_EQ(stored, expected) << format;
    }
}

// The sheet to edit keeps undrawn pixels transparent through one index of
// the picture's palette; a sheet to look at is opaque all over. Either way
// its frame list lies beside it.
TEST_F(ExportRun, SheetIsAnIndexedPngBesideThePicturesAndIsNotOverwritten)
{
    struct Case {
        std::vector<std::string> options;
        bool transparent;
    };
    const Case cases[] = {{{"--sheet"}, true}, {{"--sheet", "--checkerboard"}, false},
                          {{"--sheet", "--background", "3"}, false}};
    for (const Case& c : cases) {
        // Without this, the second case would be refused because of the first one's sheet.
        std::filesystem::remove_all(out());
        std::vector<std::string> args{file(), "--out", out().string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Exported result = run(args);
        ASSERT_EQ(result.status, EXPORT_ALL_WRITTEN) << result.err;
        const testing::StoredPng sheet = testing::read_png(out() / "FIGHTER_sheet.png");
        EXPECT_EQ(sheet.error, "");
        EXPECT_EQ(sheet.colour_type, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(sheet.bit_depth, 8);
        // An indexed PNG lists its transparency apart from its colours, so an opaque sheet has no
        // alpha entries at all.
        EXPECT_EQ(sheet.alpha.empty(), !c.transparent) << args.back();
        // The sheet uses the pictures' palette unchanged, so an index means the same colour in
        // both.
        EXPECT_EQ(sheet.palette, testing::read_png(out() / "FIGHTER_0000.png").palette);
        EXPECT_TRUE(std::filesystem::is_regular_file(out() / "FIGHTER_sheet.json"));
    }

    // The sheet or its list alone, left from an earlier run, keeps a new export out.
    for (const std::string kept : {"FIGHTER_sheet.png", "FIGHTER_sheet.json"}) {
        std::filesystem::remove_all(out());
        ASSERT_EQ(run({file(), "--sheet", "--out", out().string()}).status, EXPORT_ALL_WRITTEN);
        // Everything but one file of a complete export is removed, so that file alone can be the
        // reason the next run is refused.
        for (const auto& entry : std::filesystem::directory_iterator(out()))
            if (entry.path().filename() != kept) std::filesystem::remove(entry.path());
        const Exported again = run({file(), "--sheet", "--out", out().string()});
        EXPECT_EQ(again.status, EXPORT_SOME_FAILED);
        EXPECT_NE(again.err.find(kept + " already exists"), std::string::npos) << again.err;
        // The manifest was deleted above, so its absence shows that the refused run wrote nothing
        // new.
        EXPECT_FALSE(std::filesystem::exists(out() / "manifest.csv"));
    }
}

// An animation that cannot be made as asked is one line, and nothing of
// it is written; the pictures and manifests are, and the file's status is 1.
TEST_F(ExportRun, GifProblemsAreOneLineAndNoGif)
{
    // The size of picture 0 in pixels. Used as --max-pixels, it lets entry 0 through and rejects
    // entries 1 and 2.
    const SpriteLayout first = measure_sprite(testing::image_of(fighter_.bytes), fighter_.sprite_offsets[0]);
    struct Case {
        std::vector<std::string> options;
        std::string line;
        bool gif;  // written all the same, without the frames that have no picture
    };
    // The directory's entries are 0 to 6, so 5-9 runs past its end, and the message names the last
    // entry of the range. With 1,0,2 only entry 0 has a picture, and a GIF is made from it; with
    // 1-2 no frame is left and none is written. All four cases end with the status for a failure,
    // even the one that gets its GIF.
    const Case cases[] = {
        {{"--gif", "5-9"}, "--gif: directory entry 9 is listed, but the directory has 7 entries; no GIF written",
         false},
        {{"--gif", "0,3,0"}, "--gif: directory entry 0 is listed twice; no GIF written", false},
        // Room for the first picture alone.
        {{"--gif", "1,0,2", "--max-pixels", std::to_string(first.area())},
         "--gif: directory entries 1, 2 have no picture; the GIF goes without them", true},
        {{"--gif", "1-2", "--max-pixels", std::to_string(first.area())},
         "--gif: directory entries 1, 2 have no picture; no GIF written", false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(out());
        std::vector<std::string> args{file(), "--out", out().string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Exported result = run(args);
        EXPECT_EQ(result.status, EXPORT_SOME_FAILED) << c.options[1];
        // Searched for instead of compared whole, because pictures above --max-pixels are reported
        // on standard error as well.
        EXPECT_NE(result.err.find("glymr-export: " + file() + ": " + c.line + "\n"), std::string::npos) << result.err;
        // The GIF and its frame list, FIGHTER.json, are written together or not at all, whereas
        // the manifest is there in every case.
        EXPECT_EQ(std::filesystem::exists(out() / "FIGHTER.gif"), c.gif) << c.options[1];
        EXPECT_EQ(std::filesystem::exists(out() / "FIGHTER.json"), c.gif) << c.options[1];
        EXPECT_TRUE(std::filesystem::exists(out() / "manifest.json"));
    }
}

// A palette that cannot be read counts as a bad command line, not as a failed file. It stops the
// run before any file is exported, so not even the output folder is created.
TEST_F(ExportRun, ABrokenPaletteFileExportsNothing)
{
    testing::write_file(dir_ / "broken.pal", Bytes(100, 1));
    const Exported result = run({file(), "--palette", (dir_ / "broken.pal").string(), "--out", out().string()});
    EXPECT_EQ(result.status, EXPORT_BAD_COMMAND_LINE);
    EXPECT_TRUE(result.err.starts_with("glymr-export: " + (dir_ / "broken.pal").string() +
                                       ": not a palette file: 100 bytes"))
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(out()));
}

// Arguments that must be refused, and the problem as worded between "glymr-export: " and the
// pointer to the help. The name becomes part of the test's name.
struct BadCommandLine {
    std::string name;
    std::vector<std::string> args;
    std::string problem;
};

class BadCommandLines : public ::testing::TestWithParam<BadCommandLine> {};

// The whole of standard error is compared, so a complaint about A.WC1, which is not created here,
// would fail the test: the arguments are judged before any file is opened.
TEST_P(BadCommandLines, AreRefusedInOneLineThatPointsToTheHelp)
{
    const Exported result = run(GetParam().args);
    EXPECT_EQ(result.status, EXPORT_BAD_COMMAND_LINE);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "glymr-export: " + GetParam().problem + "\nTry 'glymr-export --help'.\n");
}

// "0,,2" follows --gif as a separate argument and is still taken for a list, then refused for its
// empty middle part, not treated as a file name. The largest delay, 655350 ms, is 65535 hundredths
// of a second, the most a GIF's 16-bit delay field can hold.
INSTANTIATE_TEST_SUITE_P(
    ExportRun, BadCommandLines,
    ::testing::Values(BadCommandLine{"no_file", {"--scan"}, "no data file named"},
                      BadCommandLine{"unknown_option", {"A.WC1", "--fast"}, "unknown option '--fast'"},
                      BadCommandLine{"unknown_palette", {"A.WC1", "--palette", "WC5"},
                                     "WC5: no such file, and not one of the built-in palettes WC1, WC2, WC3, WC4, "
                                     "ARM, PRIV1 or VGA"},
                      BadCommandLine{"scale_zero", {"A.WC1", "--scale", "0"}, "--scale needs a whole number 1..16"},
                      BadCommandLine{"scale_not_a_number", {"A.WC1", "--scale=2x"},
                                     "--scale needs a whole number 1..16"},
                      BadCommandLine{"background_too_large", {"A.WC1", "--background", "256"},
                                     "--background needs a palette index 0..255"},
                      BadCommandLine{"format_unknown", {"A.WC1", "--format", "gif"},
                                     "unknown format 'gif' (png or bmp)"},
                      BadCommandLine{"value_missing", {"A.WC1", "--out"}, "--out needs a value"},
                      BadCommandLine{"ranges_not_numbers", {"A.WC1", "--gif=1-x"},
                                     "'1-x' in '1-x' is neither a directory index nor a range of them such as 0-7"},
                      BadCommandLine{"ranges_with_a_gap", {"A.WC1", "--gif", "0,,2"},
                                     "'' in '0,,2' is neither a directory index nor a range of them such as 0-7"},
                      BadCommandLine{"delay_zero", {"A.WC1", "--gif", "--delay", "0"},
                                     "--delay needs a whole number of milliseconds 1..655350"},
                      BadCommandLine{"delay_alone", {"A.WC1", "--delay", "50"},
                                     "--delay is for --gif and --sheet: add either"},
                      BadCommandLine{"checkerboard_alone", {"A.WC1", "--checkerboard"},
                                     "--checkerboard is for the sheet: add --sheet"}),
    [](const auto& info) { return info.param.name; });

// The parser returns the problem as text, so an empty string means success. Files keep their order
// with options in between, and after "--" even "--C" is a file. The palette's name is kept as
// typed, in lower case.
TEST(ExportOptions, PaletteNamesAndOptionsBetweenFiles)
{
    ExportOptions options;
    ASSERT_EQ(parse_export_args({"A.WC1", "--palette", "priv1", "B.SHP", "--scale", "3", "--", "--C"}, options), "");
    EXPECT_EQ(options.files, (std::vector<std::string>{"A.WC1", "B.SHP", "--C"}));
    EXPECT_EQ(options.palette, "priv1");
    EXPECT_EQ(options.scale, 3);
}

// --gif takes the argument after it as its list only when it reads as one;
// a delay is kept in whole hundredths of a second, as a GIF keeps it.
TEST(ExportOptions, GifRangesMayBeLeftOutAndDelaysAreRounded)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
        std::size_t ranges;
        std::int32_t delay;
    };
    // "0-7,12" is two ranges, and 33 ms is rounded to 30. A delay of 4 ms would round to nothing
    // and becomes 10, the shortest step. After --gif=3 the list is already given, so "7-0" is a
    // file; "./12" is one too, which is how a file with a number for a name can follow --gif.
    const Case cases[] = {
        {{"--gif", "A.WC1"}, {"A.WC1"}, 0, DEFAULT_DELAY},
        {{"--gif", "0-7,12", "A.WC1", "--delay", "33"}, {"A.WC1"}, 2, 30},
        {{"A.WC1", "--gif=3", "7-0", "--delay=4"}, {"A.WC1", "7-0"}, 1, 10},
        {{"A.WC1", "--gif", "./12", "--delay", "655350"}, {"A.WC1", "./12"}, 0, 655350},
    };
    for (const Case& c : cases) {
        ExportOptions options;
        ASSERT_EQ(parse_export_args(c.args, options), "") << c.args[1];
        EXPECT_TRUE(options.gif);
        EXPECT_EQ(options.files, c.files);
        EXPECT_EQ(options.gif_ranges.size(), c.ranges) << c.args[1];
        // The delay stays unset unless it is asked for, so the default is filled in here for the
        // first case.
        EXPECT_EQ(options.delay.value_or(DEFAULT_DELAY), c.delay) << c.args[1];
    }
}

// Without --out, the folder is named after the data file without its extension and made in the
// folder the program is run from.
TEST(ExportBinary, DefaultFolderIsNamedAfterTheFileInTheCurrentFolder)
{
    TempDir dir;
    testing::write_file(dir / "FIGHTER.WC1", testing::fighter_file(5).bytes);
    const testing::RunResult result =
        testing::run_program(GLYMR_EXPORT_BINARY, {"FIGHTER.WC1", "--scale", "2"}, dir.path());
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.out, "FIGHTER.WC1: WC1 fighter, 7 pictures in FIGHTER/\n");
    // Standard error is no terminal here: no progress bar.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(testing::read_png(dir / "FIGHTER" / "FIGHTER_0006.png").error, "");

    // The second run leaves out --scale, but the scale is not part of the file names, so the first
    // run's pictures are still in its way.
    const testing::RunResult again = testing::run_program(GLYMR_EXPORT_BINARY, {"FIGHTER.WC1"}, dir.path());
    EXPECT_EQ(again.exit_status, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos);
}

}  // namespace
}  // namespace glymr
