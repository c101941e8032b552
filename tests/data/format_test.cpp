/*
 * Checks what detect_format concludes from a file's name, its bytes and, when those settle
 * nothing, the year it was last written. The tables of DetectCase all run through one test, which
 * compares the verdict, the origin, the console text and the paths whose date was asked for, then
 * repeats the detection with the year given ahead. A last test passes the detected kind on to
 * build_image_directory, since the two finish one console line between them.
 */
#include "data/format.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/directory.h"
#include "data/directory_fixtures.h"

namespace glymr::testing {
namespace {

// Answers the date query with a chosen year, or with nothing as for a file
// that cannot be opened for writing; remembers which paths were asked about.
class FakeFileSystem final : public FileSystem {
public:
    explicit FakeFileSystem(std::optional<int> year) : year_(year) {}

    int open_for_reading(const std::string&) override { return -1; }
    std::int64_t file_length(int) override { return -1; }
    std::int64_t read_some(int, std::uint8_t*, std::size_t) override { return -1; }
    void close_file(int) override {}
    std::optional<int> last_write_year(const std::string& path) override
    {
        asked.push_back(path);
        return year_;
    }

    std::vector<std::string> asked;

private:
    std::optional<int> year_;
};

// Unlike every shown name in the tables, so a date query made with the wrong name would be
// noticed.
const std::string OPENED_PATH = "/data/opened.file";

// A file of 8 bytes whose size word matches and whose byte 4 is `byte_4`.
Bytes shape_file_with_byte_4(std::uint8_t byte_4)
{
    return {8, 0, 0, 0, byte_4, 0, 0, 0};
}

// Works on its own copy. The size word at the front is left alone, so a file that matched it is
// now one byte too long.
Bytes with_byte(Bytes bytes, std::uint8_t extra)
{
    bytes.push_back(extra);
    return bytes;
}

// `year` is what the file system would answer, even in cases that must not ask; `centred` stands
// for an origin of 160, 100 instead of 0, 0; `verdict` is the console text without the dots around
// it.
struct DetectCase {
    std::string test_name;
    std::string shown_name;
    Bytes bytes;
    std::optional<int> year;
    FormatKind kind;
    bool centred;
    std::string verdict;
    bool date_asked;
};

std::string case_name(const ::testing::TestParamInfo<DetectCase>& info)
{
    return info.param.test_name;
}

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, GivesTheVerdictOriginAndConsoleLine)
{
    const DetectCase& c = GetParam();
    FakeFileSystem fs(c.year);
    std::ostringstream out;
    const Detection detection = detect_format(c.shown_name, OPENED_PATH, image_of(c.bytes), Console{out}, fs);
    EXPECT_EQ(detection.kind, c.kind);
    EXPECT_EQ(detection.origin_x, c.centred ? 160 : 0);
    EXPECT_EQ(detection.origin_y, c.centred ? 100 : 0);
    EXPECT_EQ(out.str(), "Attempt auto-detect..." + c.verdict + "...");
    // The verdict the console shows is the one a caller is given; only the
    // two that give up are not a recognition, whatever kind the date picks.
    EXPECT_EQ(detection.label, c.verdict);
    EXPECT_EQ(detection.recognised, c.verdict != "<shrug>" && !c.verdict.starts_with("You sure"));
    // Compares the whole list, so a second query or one with the shown name fails as well.
    EXPECT_EQ(fs.asked, c.date_asked ? std::vector<std::string>{OPENED_PATH} : std::vector<std::string>{});
    // Set by asking, not by getting an answer: it holds for a file that gives no year too.
    EXPECT_EQ(detection.by_date, c.date_asked);

    // A file about to be written, its year given ahead, gets the same verdict.
    std::ostringstream ahead;
    // The year is handed over whether or not it is needed, and must stay unused where name or
    // contents decide: `IffFile` has 1991 and `by_date` is still false.
    const Detection with_year = detect_format_with_year(c.shown_name, image_of(c.bytes), Console{ahead}, c.year);
    EXPECT_TRUE(same_verdict(with_year, detection));
    EXPECT_EQ(with_year.by_date, detection.by_date);
    EXPECT_EQ(ahead.str(), out.str());
}

const std::string IFF = "Privateer/Armada IFF";
const std::string PAK = "Privateer PAK";
const std::string SHP = "Privateer/Armada SHP";
const std::string NOT_A_SHAPE_FILE = "You sure this is a WC1/2/Priv graphics file?";
const std::string SHRUG = "<shrug>";

// Folder names do not count, and the tag may have more letters after it, so `SHIPS.IFFX` passes
// for IFF. IFF needs the FORM contents as well and goes first: `SHIPS.IFF.PAK` holding FORM is
// IFF, while `FIGHTER.IFF` with fighter bytes goes on to the contents. PAK and then SHP are taken
// on the name, ahead of the contents, so the same fighter bytes named `FIGHTER.SHP` come out as
// SHP.
INSTANTIATE_TEST_SUITE_P(
    ByName, Detect,
    ::testing::Values(
        DetectCase{"IffFile", "SHIPS.IFF", iff_file(), 1991, KIND_IFF, true, IFF, false},
        DetectCase{"IffInAFolderNameIsPassedOver", "ART.IFF/SHIPS.DAT", iff_file(), {}, KIND_UNKNOWN, false,
                   NOT_A_SHAPE_FILE, false},
        DetectCase{"PakInAFolderNameIsPassedOver", "BACKUP.PAK/FIGHTER.WC1", wc1_fighter_file(), {}, KIND_WC1, true,
                   "WC1 fighter", false},
        DetectCase{"ShpInAFolderNameIsPassedOver", "X.SHP/FIGHTER.WC1", wc1_fighter_file(), {}, KIND_WC1, true,
                   "WC1 fighter", false},
        DetectCase{"IffInTheFileNameBehindAFolder", "ART/SHIPS.IFF", iff_file(), {}, KIND_IFF, true, IFF, false},
        DetectCase{"IffFollowedByMoreLetters", "SHIPS.IFFX", iff_file(), {}, KIND_IFF, true, IFF, false},
        DetectCase{"IffBeforePak", "SHIPS.IFF.PAK", iff_file(), {}, KIND_IFF, true, IFF, false},
        DetectCase{"FormWithoutIffNameGoesOn", "SHIPS.DAT", iff_file(), {}, KIND_UNKNOWN, false, NOT_A_SHAPE_FILE,
                   false},
        DetectCase{"IffNameWithoutFormGoesOn", "FIGHTER.IFF", wc1_fighter_file(), {}, KIND_WC1, true, "WC1 fighter",
                   false},
        DetectCase{"PakWhateverItHolds", "SPRITES.PAK", {1, 2, 3}, {}, KIND_PAK, false, PAK, false},
        DetectCase{"PakHoldingForm", "SHIPS.PAK", iff_file(), {}, KIND_PAK, false, PAK, false},
        DetectCase{"PakBeforeShp", "SPRITES.SHP.PAK", wc1_fighter_file(), {}, KIND_PAK, false, PAK, false},
        DetectCase{"Wc1FighterNamedShp", "FIGHTER.SHP", wc1_fighter_file(), {}, KIND_SHP, true, SHP, false}),
    case_name);

// The first four bytes must equal the file's length, then byte 4 picks the kind. In
// `OnlyByte4IsCompared` the word there would read 272, yet the 16 in its lowest byte is enough. A
// wrong size word ends the matter without the date, even with 1991 at hand. A right one with an
// unlisted byte 4, such as 20, goes to the date, where 1991 gives WC1 and 1990 or no year gives
// unknown.
INSTANTIATE_TEST_SUITE_P(
    ByContents, Detect,
    ::testing::Values(
        DetectCase{"Wc1Fighter", "F.V", shape_file_with_byte_4(16), {}, KIND_WC1, true, "WC1 fighter", false},
        DetectCase{"Wc2Fighter", "F.V", shape_file_with_byte_4(24), {}, KIND_WC2, true, "WC2 fighter", false},
        DetectCase{"Wc1Cockpit", "F.V", shape_file_with_byte_4(44), {}, KIND_WC1, false, "WC1 cockpit", false},
        DetectCase{"Wc2Cockpit", "F.V", shape_file_with_byte_4(68), {}, KIND_WC2, false, "WC2 cockpit", false},
        DetectCase{"Wc1Capship", "F.V", shape_file_with_byte_4(156), {}, KIND_WC1, true, "WC1 capship", false},
        DetectCase{"Wc2Capship", "F.V", shape_file_with_byte_4(168), {}, KIND_WC2, true, "WC2 capship", false},
        DetectCase{"OnlyByte4IsCompared", "F.V", {8, 0, 0, 0, 16, 1, 0, 0}, {}, KIND_WC1, true, "WC1 fighter", false},
        DetectCase{"SizeWordOffByOneByte", "F.V", with_byte(wc1_fighter_file(), 0), 1991, KIND_UNKNOWN, false,
                   NOT_A_SHAPE_FILE, false},
        DetectCase{"OtherByte4WrittenIn1991", "F.V", shape_file_with_byte_4(20), 1991, KIND_WC1, false, SHRUG, true},
        DetectCase{"OtherByte4WrittenIn1990", "F.V", shape_file_with_byte_4(20), 1990, KIND_UNKNOWN, false, SHRUG,
                   true},
        DetectCase{"OtherByte4NotOpenForWriting", "F.V", shape_file_with_byte_4(20), {}, KIND_UNKNOWN, false, SHRUG,
                   true}),
    case_name);

// A missing byte matches nothing, so a short file fails the tests that need it.
INSTANTIATE_TEST_SUITE_P(
    ShortFile, Detect,
    ::testing::Values(
        DetectCase{"Empty", "EMPTY.DAT", {}, 1991, KIND_UNKNOWN, false, NOT_A_SHAPE_FILE, false},
        DetectCase{"FormCutShort", "SHIPS.IFF", {'F', 'O', 'R'}, 1991, KIND_UNKNOWN, false, NOT_A_SHAPE_FILE, false},
        DetectCase{"SizeWordWithoutByte4", "F.V", {4, 0, 0, 0}, 1991, KIND_WC1, false, SHRUG, true}),
    case_name);

// detect_format leaves the line open after its dots and build_image_directory ends it with the
// count and the newline, so they must run in this order on the same stream.
TEST(DetectAndBuild, CompleteOneConsoleLine)
{
    struct Case {
        std::string shown_name;
        Bytes bytes;
        std::string console;
    };
    // A doubtful verdict does not stop the listing: the fighter file with a byte too many still
    // gives its 4 images, and an empty file gives 0.
    const std::vector<Case> cases = {
        {"FIGHTER.WC1", wc1_fighter_file(), "Attempt auto-detect...WC1 fighter...4 images recognised.\n"},
        {"SHIPS.IFF", iff_file(), "Attempt auto-detect...Privateer/Armada IFF...3 images recognised.\n"},
        {"SPRITES.SHP", shp_file(),
         "Attempt auto-detect...Privateer/Armada SHP...2 images recognised.\n"},
        {"SPRITES.PAK", wc1_fighter_file(), "Attempt auto-detect...Privateer PAK...4 images recognised.\n"},
        {"FIGHTER.WC1", with_byte(wc1_fighter_file(), 0),
         "Attempt auto-detect...You sure this is a WC1/2/Priv graphics file?...4 images recognised.\n"},
        {"EMPTY.DAT", {},
         "Attempt auto-detect...You sure this is a WC1/2/Priv graphics file?...0 images recognised.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown_name);
        FakeFileSystem fs(std::nullopt);
        std::ostringstream out;
        const FileImage image = image_of(c.bytes);
        const Detection detection = detect_format(c.shown_name, OPENED_PATH, image, Console{out}, fs);
        auto directory = std::make_unique<ImageDirectory>();
        build_image_directory(image, detection.kind, *directory, Console{out});
        EXPECT_EQ(out.str(), c.console);
    }
}

}  // namespace
}  // namespace glymr::testing
