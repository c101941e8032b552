#include "import/import_run.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/iff_tree.h"
#include "import/import_fixtures.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

std::string picture_name(const std::string& stem, int number, const std::string& extension = "png")
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "_%04d", number);
    return stem + digits + "." + extension;
}

// ---- the untouched round trip ----------------------------------------------

class UntouchedRoundTrip : public KindTest {};

TEST_P(UntouchedRoundTrip, GivesTheFileBackByteForByteFromPngAndBmp)
{
    for (const std::string format : {"png", "bmp"}) {
        SCOPED_TRACE(format);
        const fs::path folder = dir_ / ("pictures_" + format);
        ASSERT_EQ(export_to(folder, {"--format", format, "--background", "0"}).status, 0);
        // A name of the same kind: another would be refused.
        const fs::path result = dir_ / ("new_" + format + "_" + GetParam().name);
        const Ran ran = run_import_args({data().string(), folder.string(), "--out", result.string()});
        EXPECT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        EXPECT_EQ(read_file(result), original_.bytes);
    }
}

// Saved again by a paint program as RGBA, the palette's duplicate colours
// among them: each pixel goes back to the index the record had.
TEST_P(UntouchedRoundTrip, GivesTheFileBackFromPicturesSavedAgainAsRgba)
{
    const fs::path folder = dir_ / "pictures";
    ASSERT_EQ(export_to(folder).status, 0);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".png") save_rgba(entry.path(), load_picture(entry.path()));
    const fs::path result = dir_ / ("new_" + GetParam().name);
    const Ran ran = run_import_args({data().string(), folder.string(), "--out", result.string()});
    EXPECT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
    EXPECT_EQ(read_file(result), original_.bytes);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UntouchedRoundTrip, ::testing::ValuesIn(every_kind()), kind_case_name);

INSTANTIATE_TEST_SUITE_P(SampleFiles, UntouchedRoundTrip, ::testing::ValuesIn(sample_files()), kind_case_name);

// ---- edits -------------------------------------------------------------------

struct Edit {
    std::string name;
    std::function<ReadPicture(ReadPicture)> change;
    std::string placement;  // what the import says of the picture
};

bool same_colour(const std::uint8_t* a, const std::uint8_t* b) { return std::equal(a, a + 3, b); }

// One pixel between two drawn ones of other colours takes a colour of the
// sprite that neither neighbour has, so no run of the record changes length.
ReadPicture one_pixel_changed(ReadPicture picture)
{
    for (std::int32_t y = 0; y < picture.height; ++y) {
        for (std::int32_t x = 1; x + 1 < picture.width; ++x) {
            std::uint8_t* p = pixel(picture, x, y);
            const std::uint8_t* left = pixel(picture, x - 1, y);
            const std::uint8_t* right = pixel(picture, x + 1, y);
            if (p[3] == 0 || left[3] == 0 || right[3] == 0 || same_colour(p, left) || same_colour(p, right)) continue;
            for (std::size_t other = 0; other < picture.rgba.size(); other += 4) {
                const std::uint8_t* q = &picture.rgba[other];
                if (q[3] != 0 && !same_colour(q, p) && !same_colour(q, left) && !same_colour(q, right)) {
                    std::copy(q, q + 3, p);
                    return picture;
                }
            }
        }
    }
    throw std::logic_error("no pixel to change");
}

// Three more columns on the right and two more rows at the bottom, drawn in
// the colour of the first drawn pixel; the origin stays.
ReadPicture grown(ReadPicture picture)
{
    ReadPicture bigger = picture;
    bigger.width = picture.width + 3;
    bigger.height = picture.height + 2;
    bigger.rgba.assign(4 * static_cast<std::size_t>(bigger.width) * bigger.height, 0);
    std::array<std::uint8_t, 4> ink{};
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4)
        if (picture.rgba[at + 3] != 0) std::copy_n(&picture.rgba[at], 4, ink.begin());
    for (std::int32_t y = 0; y < bigger.height; ++y)
        for (std::int32_t x = 0; x < bigger.width; ++x) {
            std::uint8_t* to = pixel(bigger, x, y);
            if (x < picture.width && y < picture.height)
                std::copy_n(pixel(picture, x, y), 4, to);
            else
                std::copy(ink.begin(), ink.end(), to);
        }
    return bigger;
}

ReadPicture shrunk(ReadPicture picture)
{
    ReadPicture smaller = picture;
    smaller.width = std::max(1, picture.width - 2);
    smaller.height = std::max(1, picture.height - 2);
    smaller.rgba.clear();
    for (std::int32_t y = 0; y < smaller.height; ++y)
        smaller.rgba.insert(smaller.rgba.end(), pixel(picture, 0, y), pixel(picture, 0, y) + 4 * smaller.width);
    return smaller;
}

const std::vector<Edit> EDITS{
    {"OnePixel", one_pixel_changed, "in place"},
    {"GrownByRowsAndColumns", grown, "table rebuilt"},
    {"Shrunk", shrunk, "in place"},
};

bool same_look(const ReadPicture& a, const ReadPicture& b)
{
    if (a.width != b.width || a.height != b.height) return false;
    for (std::size_t at = 0; at < a.rgba.size(); at += 4) {
        const bool drawn = a.rgba[at + 3] != 0;
        if (drawn != (b.rgba[at + 3] != 0)) return false;
        if (drawn && !std::equal(&a.rgba[at], &a.rgba[at] + 3, &b.rgba[at])) return false;
    }
    return true;
}

// "35 pictures (3 found by scan)" of the exporter's summary line.
std::string pictures_and_scan_finds(const std::string& summary)
{
    const std::size_t count_from = summary.find(": ") + 2;
    return summary.substr(count_from, summary.find(" pictures") - count_from) + summary.substr(summary.find(" ("));
}

class EditedSprite : public KindTest {};

TEST_P(EditedSprite, ShowsTheEditAndLeavesEveryOtherSpriteAsItWas)
{
    const fs::path before = dir_ / "before";
    const Ran exported = export_to(before);
    ASSERT_EQ(exported.status, 0) << exported.err;
    const auto is_png = [](const fs::directory_entry& e) { return e.path().extension() == ".png"; };
    const auto pictures =
        static_cast<std::size_t>(std::count_if(fs::directory_iterator(before), fs::directory_iterator(), is_png));
    for (const Edit& edit : EDITS) {
        SCOPED_TRACE(edit.name);
        TempDir work;
        fs::copy(before, work / "pictures");
        // Sprite 1 lies in the first table with sprites behind it.
        const std::string edited_name = picture_name(stem(), 1);
        const ReadPicture edited = edit.change(load_picture(before / edited_name));
        save_rgba(work / "pictures" / edited_name, edited);

        const fs::path result = work / GetParam().name;
        const Ran ran = run_import_args({data().string(), (work / "pictures").string(), "--out", result.string()});
        ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        EXPECT_NE(ran.out.find(edited_name + ": " + edit.placement), std::string::npos) << ran.out;

        const ReadBack old_view = read_back(original_.bytes, GetParam().name);
        const ReadBack new_view = read_back(read_file(result), GetParam().name);
        EXPECT_EQ(new_view.detection.kind, old_view.detection.kind);
        EXPECT_EQ(new_view.offsets.size(), old_view.offsets.size());

        // Exported again, the edited sprite shows the edit, every other one
        // (the hidden ones the scan finds included) is as before.
        const Ran again = run_exporter({result.string(), "--scan", "--out", (work / "after").string()});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(pictures_and_scan_finds(again.out), pictures_and_scan_finds(exported.out));
        for (std::size_t i = 0; i < pictures; ++i) {
            const std::string name = picture_name(stem(), static_cast<int>(i));
            if (name == edited_name)
                EXPECT_TRUE(same_look(load_picture(work / "after" / name), edited));
            else
                EXPECT_EQ(read_file(work / "after" / name), read_file(before / name)) << name;
        }
        if (GetParam().name == "CHUNKS.IFF") {
            // Every length of the tree still holds, the form's too.
            FileImage image;
            image.data = read_file(result);
            image.size = static_cast<std::int32_t>(image.data.size());
            const auto tree = parse_iff_tree(image);
            ASSERT_TRUE(tree.has_value());
            EXPECT_EQ(tree->front().length, static_cast<std::uint32_t>(image.size) - 8);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EditedSprite, ::testing::ValuesIn(every_kind()), kind_case_name);
INSTANTIATE_TEST_SUITE_P(SampleFiles, EditedSprite, ::testing::ValuesIn(sample_files()), kind_case_name);

// ---- editing in rounds -------------------------------------------------------

// The rows of a manifest without their picture names, which the importer
// keeps as the user's and the exporter takes from the file's name.
nlohmann::json rows_without_pictures(const fs::path& manifest)
{
    const Bytes bytes = read_file(manifest);
    nlohmann::json rows = nlohmann::json::parse(bytes.begin(), bytes.end());
    for (nlohmann::json& row : rows) row.erase("picture");
    return rows;
}

class EditedInRounds : public KindTest {};

// Three rounds from one folder: a sprite grown (its table rebuilt, the
// records behind it moved), then no edit, then one pixel; each round's
// manifest describes the file just written as glymr-export would, and in
// place the original stays DATAFILE.bak, the later old files beside it.
TEST_P(EditedInRounds, WorkFromOneFolderAndKeepEveryOldFile)
{
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "--in-place" : "--out");
        TempDir work;
        const fs::path data = work / GetParam().name;
        write_file(data, original_.bytes);
        const fs::path folder = work / "pictures";
        ASSERT_EQ(run_exporter({data.string(), "--scan", "--out", folder.string()}).status, 0);
        const std::vector<std::function<ReadPicture(ReadPicture)>> edits{grown, {}, one_pixel_changed};
        std::vector<Bytes> versions{original_.bytes};
        fs::path current = data;
        for (std::size_t round = 0; round < edits.size(); ++round) {
            SCOPED_TRACE("round " + std::to_string(round + 1));
            const fs::path edited = folder / picture_name(stem(), 1);
            if (edits[round]) save_rgba(edited, edits[round](load_picture(edited)));
            const fs::path written =
                in_place ? data : work / ("round" + std::to_string(round + 1) + "_" + GetParam().name);
            const Ran ran = run_import_args(
                in_place ? std::vector<std::string>{current.string(), folder.string(), "--in-place"}
                         : std::vector<std::string>{current.string(), folder.string(), "--out", written.string()});
            ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
            // The grown picture is warned of once: the next rounds' manifest already describes it.
            if (round > 0) {
                EXPECT_EQ(ran.err, "");
            }
            versions.push_back(read_file(written));
            // Nothing edited, nothing changes.
            EXPECT_EQ(versions.back() == versions[round], !edits[round]);
            current = written;

            const Ran exported =
                run_exporter({written.string(), "--scan", "--out", (work / "check").string(), "--force"});
            ASSERT_EQ(exported.status, 0) << exported.err;
            EXPECT_EQ(rows_without_pictures(folder / "manifest.json"),
                      rows_without_pictures(work / "check" / "manifest.json"));
        }
        if (!in_place) continue;
        // The rounds that wrote something kept their old files; the one that changed nothing made no backup.
        EXPECT_EQ(read_file(work / (GetParam().name + ".bak")), versions[0]);
        EXPECT_EQ(read_file(work / (GetParam().name + ".bak.2")), versions[2]);
        EXPECT_FALSE(fs::exists(work / (GetParam().name + ".bak.3")));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EditedInRounds, ::testing::ValuesIn(every_kind()), kind_case_name);
INSTANTIATE_TEST_SUITE_P(SampleFiles, EditedInRounds, ::testing::ValuesIn(sample_files()), kind_case_name);

}  // namespace
}  // namespace glymr::testing

namespace glymr::testing {
namespace {

Bytes be32(std::uint32_t value)
{
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// One SHAP chunk of two tables.
WrittenFile plain_iff()
{
    std::mt19937 random(41);
    return write_iff_file({{"SHAP", {random_table(random, 2, 0), random_table(random, 2, 0)}}});
}

// A byte behind the form: no longer a tree of chunks.
Bytes iff_with_a_stray_byte()
{
    Bytes bytes = plain_iff().bytes;
    bytes.push_back(0);
    return bytes;
}

// The SHAP chunk moved whole into the data of a chunk of another name,
// where only the tag search finds it.
Bytes iff_with_the_tag_inside_other_data()
{
    const Bytes inner = plain_iff().bytes;
    const Bytes chunk(inner.begin() + 12, inner.end());
    Bytes bytes{'F', 'O', 'R', 'M'};
    const Bytes form_length = be32(static_cast<std::uint32_t>(4 + 8 + chunk.size()));
    bytes.insert(bytes.end(), form_length.begin(), form_length.end());
    for (char c : std::string("SPRXDATA")) bytes.push_back(static_cast<std::uint8_t>(c));
    const Bytes data_length = be32(static_cast<std::uint32_t>(chunk.size()));
    bytes.insert(bytes.end(), data_length.begin(), data_length.end());
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

struct Unrebuildable {
    std::string name;
    std::string file;
    std::function<Bytes()> bytes;
    int picture;
    std::string reason;
};

class GrowthRefused : public ::testing::TestWithParam<Unrebuildable> {};

TEST_P(GrowthRefused, SaysWhyButStillChangesARecordInPlace)
{
    const Unrebuildable& c = GetParam();
    TempDir dir;
    const fs::path data = dir / c.file;
    write_file(data, c.bytes());
    ASSERT_EQ(run_exporter({data.string(), "--scan", "--out", (dir / "p").string()}).status, 0);
    const std::string stem = fs::path(c.file).stem().string();
    const fs::path picture = dir / "p" / picture_name(stem, c.picture);
    const ReadPicture before = load_picture(picture);

    // Names of the same kind as the data file's: another would be refused.
    const fs::path grown_file = dir / ("grown_" + c.file);
    save_rgba(picture, grown(before));
    const Ran refused = run_import_args({data.string(), (dir / "p").string(), "--out", grown_file.string()});
    EXPECT_EQ(refused.status, IMPORT_FAILED);
    EXPECT_NE(refused.err.find("cannot grow: " + c.reason), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(grown_file));

    save_rgba(picture, one_pixel_changed(before));
    const Ran in_place = run_import_args(
        {data.string(), (dir / "p").string(), "--out", (dir / ("edited_" + c.file)).string()});
    EXPECT_EQ(in_place.status, IMPORT_WRITTEN) << in_place.err;
    EXPECT_NE(in_place.out.find(": in place"), std::string::npos) << in_place.out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, GrowthRefused,
    ::testing::Values(
        Unrebuildable{"IffThatIsNoTree", "STRAY.IFF", iff_with_a_stray_byte, 0,
                      "the file does not read as a tree of IFF chunks"},
        Unrebuildable{"TagInsideAnotherChunk", "INSIDE.IFF", iff_with_the_tag_inside_other_data, 2,
                      "its shape table at offset"},
        Unrebuildable{"RecordOnlyTheScanFinds", "FIGHTER.WC1", [] { return fighter_file(11).bytes; }, 7,
                      "no entry lists the record"}),
    [](const ::testing::TestParamInfo<Unrebuildable>& info) { return info.param.name; });

}  // namespace
}  // namespace glymr::testing
