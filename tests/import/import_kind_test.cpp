// An import leaves the file read as the same kind: under the name it is
// written to, and where only the date tells the kind, with the old date.
#include <gtest/gtest.h>

#include "import/import_fixtures.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

// Two tables put 12 in byte 4, which no kind has: only its date of 1991
// makes the file WC1.
WrittenFile dated_file()
{
    std::mt19937 random(71);
    return write_nested_shape_file({random_table(random, 2, 0), random_table(random, 3, 0)});
}

// Sixteen entries put 68 in byte 4: under another name, a WC2 cockpit.
WrittenFile sixteen_sprite_shp()
{
    std::mt19937 random(72);
    return write_flat_shape_file(random_table(random, 16, 0));
}

WrittenFile iff_file()
{
    std::mt19937 random(73);
    return write_iff_file({{"SHAP", {random_table(random, 2, 0)}}});
}

WrittenFile fighter() { return fighter_file(74); }

// The old file's time: noon in 1991, with nanoseconds to see them kept.
const timespec OLD_TIME{local_noon_in(1991), 123456789};

bool same_time(const fs::path& path, const timespec& time)
{
    const struct stat info = stat_of(path);
    return info.st_mtim.tv_sec == time.tv_sec && info.st_mtim.tv_nsec == time.tv_nsec;
}

// The first drawn pixel of picture 1 given the colour of another drawn
// pixel, so that the palette holds it.
void edit_picture_1(const fs::path& folder, const std::string& stem)
{
    const fs::path path = folder / (stem + "_0001.png");
    ReadPicture picture = load_picture(path);
    std::uint8_t* first = nullptr;
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4) {
        std::uint8_t* p = &picture.rgba[at];
        if (p[3] == 0) continue;
        if (first == nullptr) {
            first = p;
        } else if (!std::equal(p, p + 3, first)) {
            std::copy(p, p + 3, first);
            save_rgba(path, picture);
            return;
        }
    }
    throw std::logic_error("picture 1 has a single colour");
}

struct DataFileCase {
    std::string name;
    std::function<WrittenFile()> make;
};

// The data file written and dated, exported, and picture 1 edited.
class KindKept : public ::testing::Test {
protected:
    void prepare(const DataFileCase& data)
    {
        data_ = dir_ / data.name;
        original_ = data.make().bytes;
        write_file(data_, original_);
        set_times(data_, OLD_TIME);
        old_view_ = read_back_file(data_);
        const Ran exported = run_exporter({data_.string(), "--out", pictures().string()});
        ASSERT_EQ(exported.status, 0) << exported.err;
        edit_picture_1(pictures(), fs::path(data.name).stem().string());
    }
    fs::path pictures() const { return dir_ / "pictures"; }
    Ran import(const std::vector<std::string>& more) const
    {
        std::vector<std::string> args{data_.string(), pictures().string()};
        args.insert(args.end(), more.begin(), more.end());
        return run_import_args(args);
    }
    // Read back where it lies, `path` is read as the old file was.
    void expect_read_as_before(const fs::path& path) const
    {
        SCOPED_TRACE(path.filename().string());
        const ReadBack view = read_back_file(path);
        EXPECT_TRUE(same_verdict(view.detection, old_view_.detection))
            << view.detection.label << " / " << old_view_.detection.label;
        EXPECT_EQ(view.detection.by_date, old_view_.detection.by_date);
        EXPECT_EQ(view.offsets.size(), old_view_.offsets.size());
    }

    TempDir dir_;
    fs::path data_;
    Bytes original_;
    ReadBack old_view_;
};

struct WrittenCase {
    std::string test_name;
    DataFileCase data;
    std::string out;  // empty: --in-place
    std::string label;
    bool time_kept;  // on the new file; DATAFILE.bak always keeps it
};

class Written : public KindKept, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(Written, IsReadAsTheOldFileWasAndSoIsItsBackup)
{
    const WrittenCase& c = GetParam();
    prepare(c.data);
    ASSERT_EQ(old_view_.detection.label, c.label);
    const fs::path written = c.out.empty() ? data_ : dir_ / c.out;
    const Ran ran = import(c.out.empty() ? std::vector<std::string>{"--in-place"}
                                         : std::vector<std::string>{"--out", written.string()});
    ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
    EXPECT_EQ(ran.err, "");
    ASSERT_NE(read_file(written), original_);

    expect_read_as_before(written);
    EXPECT_EQ(same_time(written, OLD_TIME), c.time_kept);
    if (c.out.empty()) {
        const fs::path backup = dir_ / (c.data.name + ".bak");
        EXPECT_EQ(read_file(backup), original_);
        expect_read_as_before(backup);
        EXPECT_TRUE(same_time(backup, OLD_TIME));
    } else {
        EXPECT_EQ(read_file(data_), original_);
        EXPECT_TRUE(same_time(data_, OLD_TIME));
    }
}

const DataFileCase DATED{"SHAPES.DAT", dated_file};
const DataFileCase SHP{"SPRITES.SHP", sixteen_sprite_shp};
const DataFileCase FIGHTER{"FIGHTER.WC1", fighter};

INSTANTIATE_TEST_SUITE_P(
    ByDateOrNot, Written,
    ::testing::Values(WrittenCase{"DatedInPlace", DATED, "", "<shrug>", true},
                      WrittenCase{"DatedOut", DATED, "SHAPES-EDITED.DAT", "<shrug>", true},
                      WrittenCase{"ByContentsInPlace", FIGHTER, "", "WC1 fighter", false},
                      WrittenCase{"ByNameOutUnderTheSameKindOfName", SHP, "EDITED.SPRITES.SHP",
                                  "Privateer/Armada SHP", false}),
    [](const ::testing::TestParamInfo<WrittenCase>& info) { return info.param.test_name; });

struct RenameCase {
    std::string test_name;
    DataFileCase data;
    std::string out;
    std::string line;  // all that standard error says
};

class Renamed : public KindKept, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(Renamed, IsRefusedInOneLineNamingTheKindItWouldBeReadAs)
{
    const RenameCase& c = GetParam();
    prepare(c.data);
    const Ran ran = import({"--out", (dir_ / c.out).string()});
    EXPECT_EQ(ran.status, IMPORT_FAILED);
    EXPECT_EQ(ran.err, "glymr-import: " + (dir_ / c.out).string() + c.line +
                           "; nothing written (--any-name writes it all the same)\n");
    EXPECT_FALSE(fs::exists(dir_ / c.out));
    EXPECT_EQ(read_file(data_), original_);
}

INSTANTIATE_TEST_SUITE_P(
    ToAnotherKind, Renamed,
    ::testing::Values(
        RenameCase{"ShpToDat", SHP, "SPRITES-EDITED.DAT",
                   " would be read as a WC2 cockpit file, not as a Privateer/Armada SHP file"},
        RenameCase{"DatedToPak", DATED, "SHAPES.PAK",
                   " would be read as a Privateer PAK file, not as a WC1 file by its date"},
        RenameCase{"IffToDat", {"CHUNKS.IFF", iff_file}, "CHUNKS.DAT",
                   " would be read as an unrecognised file, not as a Privateer/Armada IFF file"},
        RenameCase{"WcToShp", FIGHTER, "FIGHTER.SHP",
                   " would be read as a Privateer/Armada SHP file, not as a WC1 fighter file"}),
    [](const ::testing::TestParamInfo<RenameCase>& info) { return info.param.test_name; });

// --any-name writes it all the same, verified as read under a name like the
// old one, and says what it will be read as meanwhile.
TEST_F(KindKept, AnyNameWritesUnderANameOfAnotherKindAndSaysSo)
{
    prepare(SHP);
    const fs::path written = dir_ / "SPRITES-EDITED.DAT";
    const Ran ran = import({"--out", written.string(), "--any-name"});
    ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
    EXPECT_EQ(ran.err, "glymr-import: warning: " + written.string() +
                           " will be read as a WC2 cockpit file, not as a Privateer/Armada SHP file, until it is "
                           "named like " + data_.string() + "\n");
    EXPECT_EQ(read_back_file(written).detection.label, "WC2 cockpit");
    const fs::path named_back = dir_ / "SPRITES-EDITED.SHP";
    fs::rename(written, named_back);
    expect_read_as_before(named_back);
}

}  // namespace
}  // namespace glymr::testing
