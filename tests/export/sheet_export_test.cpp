// The sheet, the animation and the aligned pictures of every sample file,
// read back by an independent reader: Pillow, through
// tests/export/read_frames.py, which takes the frame lists as sprite-sheet
// loaders do and holds each frame to the exported picture of its name.
#include <gtest/gtest.h>
#include <png.h>

#include <nlohmann/json.hpp>
#include <set>

#include "export/exported.h"
#include "export/export_run.h"
#include "export/png_read.h"
#include "render/sprite_record.h"
#include "sample_files.h"
#include "support/sprite_file_fixtures.h"
#include "support/test_support.h"

namespace glymr {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Debian's own, with Debian's Pillow, whatever else the path holds.
const std::string PYTHON = "/usr/bin/python3";

// What the reader said of the list `list` in `folder`; fails the test with
// its words when it found a frame that differs.
std::string read_frames(const fs::path& folder, const std::string& list)
{
    if (!fs::exists(PYTHON)) return PYTHON + " is missing; scripts/install_deps.sh test installs python3-pil";
    const testing::RunResult ran = testing::run_program(
        PYTHON, {std::string(GLYMR_SOURCE_DIR) + "/tests/export/read_frames.py", folder.string(), list}, folder);
    return ran.exit_status == 0 ? ran.out : "exit " + std::to_string(ran.exit_status) + ": " + ran.out + ran.err;
}

nlohmann::json manifest_of(const fs::path& folder)
{
    return nlohmann::json::parse(testing::read_file(folder / "manifest.json"));
}

struct SampleCase {
    samples::SampleFile file;
};

void PrintTo(const SampleCase& c, std::ostream* out) { *out << c.file.name; }

std::vector<SampleCase> sample_cases()
{
    std::vector<SampleCase> cases;
    for (samples::SampleFile& file : samples::make_sample_files()) cases.push_back({std::move(file)});
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<SampleCase>& info)
{
    std::string name = info.param.file.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

class SampleExport : public ::testing::TestWithParam<SampleCase> {
protected:
    void SetUp() override { testing::write_file(data(), GetParam().file.contents.bytes); }
    fs::path data() const { return dir_ / GetParam().file.name; }
    std::string stem() const { return data().stem().string(); }
    testing::Exported run(const fs::path& folder, std::vector<std::string> more) const
    {
        std::vector<std::string> args{data().string(), "--scan", "--out", folder.string()};
        args.insert(args.end(), more.begin(), more.end());
        return testing::run_exporter(args);
    }

    TempDir dir_;
};

// Every frame of the sheet and of the GIF, cut as the list says and placed
// by its pivot, is the exported picture around its origin; the GIF loops
// and shows each frame as long as the list says. At --scale 2 with the
// frames of a few entries, backwards, and a delay of its own too.
TEST_P(SampleExport, SheetAndGifFramesAreThePicturesAsAnIndependentReaderSeesThem)
{
    struct Variant {
        const char* name;
        std::vector<std::string> options;
        std::size_t gif_frames;  // 0: every picture
    };
    const Variant variants[] = {
        {"plain", {"--sheet", "--gif"}, 0},
        {"scaled", {"--sheet", "--scale", "2", "--gif", "2-0", "--delay", "40"}, 3},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const fs::path folder = dir_ / v.name;
        const testing::Exported exported = run(folder, v.options);
        ASSERT_EQ(exported.status, 0) << exported.err;
        std::set<std::string> pictures;
        for (const auto& row : manifest_of(folder)) pictures.insert(row["picture"].get<std::string>());
        const std::size_t gif_frames = v.gif_frames == 0 ? pictures.size() : v.gif_frames;
        EXPECT_EQ(read_frames(folder, stem() + "_sheet.json"), std::to_string(pictures.size()) + " frames held\n");
        EXPECT_EQ(read_frames(folder, stem() + ".json"), std::to_string(gif_frames) + " frames held\n");
    }
}

// --aligned: every picture of the file one size with the origin at one
// place, and each the same sprite around it as without --aligned.
TEST_P(SampleExport, AlignedPicturesShareOneCanvasAndShowTheSameSprites)
{
    const fs::path plain = dir_ / "plain";
    const fs::path aligned = dir_ / "aligned";
    ASSERT_EQ(run(plain, {}).status, 0);
    ASSERT_EQ(run(aligned, {"--aligned", "--sheet"}).status, 0);
    const nlohmann::json rows = manifest_of(aligned);
    const nlohmann::json plain_rows = manifest_of(plain);
    ASSERT_EQ(rows.size(), plain_rows.size());
    std::set<std::pair<std::int64_t, std::int64_t>> sizes, origins;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const testing::StoredPng png = testing::read_png(aligned / rows[i]["picture"].get<std::string>());
        ASSERT_EQ(png.error, "");
        sizes.insert({png.width, png.height});
        origins.insert({rows[i]["origin_x"].get<std::int64_t>(), rows[i]["origin_y"].get<std::int64_t>()});
        // The rest of the row still describes the record, as without --aligned.
        for (const char* field : {"width", "height", "right", "left", "top", "bottom", "end", "rows"})
            EXPECT_EQ(rows[i][field], plain_rows[i][field]) << field;
    }
    EXPECT_EQ(sizes.size(), 1u);
    EXPECT_EQ(origins.size(), 1u);
    // The reader holds the sheet's frames (the sprites, as above) to the
    // aligned pictures around their manifest's origin.
    std::set<std::string> pictures;
    for (const auto& row : rows) pictures.insert(row["picture"].get<std::string>());
    EXPECT_EQ(read_frames(aligned, stem() + "_sheet.json"), std::to_string(pictures.size()) + " frames held\n");
}

// A sheet whose pictures draw every index has none left for its undrawn
// pixels: it is RGBA, and its frame list says so; with index 0 free it stays
// indexed, index 0 transparent.
TEST(SheetExport, NoIndexLeftMakesTheSheetAndItsListRgba)
{
    struct Case {
        const char* name;
        int first;  // the row draws indices first..255
        int colour_type;
        const char* format;
    };
    const Case cases[] = {
        {"every index drawn", 0, PNG_COLOR_TYPE_RGBA, "RGBA8888"},
        {"index 0 free", 1, PNG_COLOR_TYPE_PALETTE, "I8"},
    };
    for (const Case& c : cases) {
        ByteString row;
        for (int i = c.first; i < 256; ++i) row.push_back(static_cast<std::uint8_t>(i));
        SpriteTable table;
        table.sprites.push_back(testing::SpriteRecord()
                                    .extents(static_cast<std::uint16_t>(255 - c.first), 0, 0, 0)
                                    .plain_row(0, 0, row)
                                    .terminator()
                                    .bytes());
        const TempDir dir;
        const fs::path data = dir / "SHIPS.SHP";
        testing::write_file(data, write_flat_shape_file(table).bytes);
        const testing::Exported exported =
            testing::run_exporter({data.string(), "--out", (dir / "out").string(), "--sheet"});
        ASSERT_EQ(exported.status, 0) << c.name << ": " << exported.err;
        const testing::StoredPng png = testing::read_png(dir / "out" / "SHIPS_sheet.png");
        ASSERT_EQ(png.error, "") << c.name;
        EXPECT_EQ(png.colour_type, c.colour_type) << c.name;
        if (c.colour_type == PNG_COLOR_TYPE_PALETTE) {
            EXPECT_EQ(png.alpha, std::vector<std::uint8_t>{0}) << c.name;
        }
        const nlohmann::json list = nlohmann::json::parse(testing::read_file(dir / "out" / "SHIPS_sheet.json"));
        EXPECT_EQ(list["meta"]["format"], c.format) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, SampleExport, ::testing::ValuesIn(sample_cases()), case_name);

}  // namespace
}  // namespace glymr
