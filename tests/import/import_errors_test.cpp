// What the importer refuses, and that it then writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "data/bytes.h"
#include "palette/palettes.h"
#include "import/import_fixtures.h"
#include "catalog/manifest_reader.h"
#include "import/import_options.h"
#include "import/row_import.h"
#include "support/png_chunks.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

// Exports a small data file into a fresh folder for each test, spoils the data file, a picture or
// the manifest, imports again, and checks the status, part of the message and the bytes on disk.
// The fixture holds the folder and the original bytes; parameterized classes built on it run
// tables of cases whose functions get the fixture and work through its public methods. Import
// failures are mostly paired with a check that the data file kept its bytes or that no result
// appeared. Tests without the fixture build SHP files, try command lines or use another palette.
class ImportFailure : public ::testing::Test {
public:
    void SetUp() override
    {
        original_ = fighter_file(21);
        write_file(data(), original_.bytes);
        // The data file must be on disk before the exporter runs. If this fails, GoogleTest skips
        // the test's body, so no test works on half an export.
        ASSERT_EQ(run_exporter({data().string(), "--out", pictures().string()}).status, 0);
    }
    // Public, like the other helpers, because the cases' lambdas are not members and get a const
    // ImportFailure&.
    fs::path dir() const { return dir_.path(); }
    const WrittenFile& original() const { return original_; }
    fs::path data() const { return dir_ / "FIGHTER.WC1"; }
    fs::path pictures() const { return dir_ / "pictures"; }
    fs::path result() const { return dir_ / "NEW.WC1"; }
    // Pictures are numbered from 0 and manifest rows from 1, so picture(0) is the one that
    // messages call manifest row 1.
    fs::path picture(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "FIGHTER_%04d.png", number);
        return pictures() / name;
    }
    // Extra options go after --out and its value. Without --force among them, a second call in the
    // same test is refused once the result exists.
    Ran import_to_result(const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> args{data().string(), pictures().string(), "--out", result().string()};
        args.insert(args.end(), more.begin(), more.end());
        return run_import_args(args);
    }
    // The first drawn pixel of picture 0 painted in `rgb`.
    void paint_first_pixel(std::array<std::uint8_t, 3> rgb) const
    {
        ReadPicture edited = load_picture(picture(0));
        for (std::size_t at = 0; at < edited.rgba.size(); at += 4) {
            // Four bytes a pixel, the last one alpha. A transparent pixel is passed over, since a
            // colour put there would not be seen.
            if (edited.rgba[at + 3] == 0) continue;
            // Copies three bytes and leaves alpha alone, so the pixel stays as opaque as it was.
            std::copy(rgb.begin(), rgb.end(), &edited.rgba[at]);
            break;
        }
        save_rgba(picture(0), edited);
    }
    void edit_manifest(const std::string& from, const std::string& to) const
    {
        const Bytes bytes = read_file(pictures() / "manifest.json");
        std::string text(bytes.begin(), bytes.end());
        // Finds the first match only, so an edit of a column's name changes row 1 and leaves the
        // others. The text must have the exporter's spacing after the colon; a manifest rewritten
        // by change_rows has none.
        const std::size_t at = text.find(from);
        // Throws when the text is missing, so a case cannot run on an unedited manifest without
        // anyone noticing.
        if (at == std::string::npos) throw std::logic_error("no " + from + " in the manifest");
        text.replace(at, from.size(), to);
        write_file(pictures() / "manifest.json", Bytes(text.begin(), text.end()));
    }

protected:
    TempDir dir_;
    // The bytes as first written. Tests compare with them, so they must not follow later changes
    // to the file on disk.
    WrittenFile original_;
};

// One spoiled input. The arrange function runs after SetUp, on a complete export, and should leave
// the data file alone, as the test expects it to be unchanged.
struct Refusal {
    std::string name;
    std::function<void(const ImportFailure&)> arrange;
    std::string message;  // part of what standard error says
};

// Colours no palette of the games holds.
constexpr std::array<std::uint8_t, 3> ODD_COLOUR{1, 2, 3};

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class Refused : public ImportFailure, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, SaysWhyAndWritesNothing)
{
    GetParam().arrange(*this);
    const Ran ran = import_to_result();
    EXPECT_EQ(ran.status, IMPORT_FAILED);
    // Looks for a part of the text, because the full message also holds the path of the temporary
    // folder.
    EXPECT_NE(ran.err.find(GetParam().message), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(result()));
    EXPECT_EQ(read_file(data()), original_.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Refused,
    ::testing::Values(
        Refusal{"ColourNotInThePalette", [](const ImportFailure& t) { t.paint_first_pixel(ODD_COLOUR); },
                "FIGHTER_0000.png: pixel ("},
        Refusal{"PictureMissing", [](const ImportFailure& t) { fs::remove(t.picture(2)); },
                "Unable to open file"},
        Refusal{"ManifestMissing", [](const ImportFailure& t) { fs::remove(t.pictures() / "manifest.json"); },
                "manifest.json"},
        Refusal{"ManifestNotJson",
                [](const ImportFailure& t) { write_file(t.pictures() / "manifest.json", {'[', '{'}); },
                "manifest.json is not JSON"},
        Refusal{"RowOfAnotherOffset",
                [](const ImportFailure& t) {
                    // Puts a 1 before the digits of the first row's offset, so an offset of 1234
                    // would become 11234. The rest of the row still fits the file.
                    t.edit_manifest("\"offset\": ", "\"offset\": 1");
                },
                "manifest row 1 (FIGHTER_0000.png) does not match the file"},
        Refusal{"PictureNamesAnotherFolder",
                [](const ImportFailure& t) {
                    // From the pictures folder this path leads to the data file, which exists. The
                    // refusal therefore comes from the rule on names and not from a missing file.
                    t.edit_manifest("FIGHTER_0000.png", "../FIGHTER.WC1");
                },
                "\"picture\" is not a file name"},
        Refusal{"DataFileChecksumNotHex",
                [](const ImportFailure& t) { t.edit_manifest("\"data_crc32\": \"", "\"data_crc32\": \"x"); },
                "manifest row 1 (FIGHTER_0000.png): \"data_crc32\" is not eight hex digits"},
        Refusal{"PictureNotAPicture",
                [](const ImportFailure& t) { write_file(t.picture(1), {'G', 'I', 'F', '8'}); },
                "FIGHTER_0001.png: not a picture in a format read here (PNG, BMP, GIF, PCX, LBM, TGA, QOI, WebP, XCF)"},
        Refusal{"GrabChunkOfTheWrongLength",
                [](const ImportFailure& t) {
                    // Half of the 8 bytes that the message asks for. The chunk is present but too
                    // short, which is a different case from a picture without one.
                    write_file(t.picture(1), with_grab_data(read_file(t.picture(1)), {0, 1, 2, 3}));
                },
                "FIGHTER_0001.png: its grAb chunk holds 4 bytes, not the 8 of an origin"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// Every row of the manifest changed by `change`.
void change_rows(const fs::path& manifest, const std::function<void(nlohmann::json&)>& change)
{
    const Bytes bytes = read_file(manifest);
    nlohmann::json rows = nlohmann::json::parse(bytes.begin(), bytes.end());
    // Taken by reference, so the change lands in the list that is written back.
    for (nlohmann::json& row : rows) change(row);
    // dump() without an indent puts no space after a colon, so edit_manifest cannot find text such
    // as "offset": followed by a space afterwards.
    const std::string text = rows.dump();
    write_file(manifest, Bytes(text.begin(), text.end()));
}

// One way in which manifest and data file can disagree, or seem to. An empty said marks a case
// whose import must succeed.
struct DescribedFile {
    std::string name;
    std::function<void(const ImportFailure&)> arrange;
    std::string said;  // how standard error's one line goes on after "describes "; empty when taken
};

class ManifestOfAFile : public ImportFailure, public ::testing::WithParamInterface<DescribedFile> {};

// A manifest is taken for the bytes it describes, whatever the file is
// called now; one of another file or version is refused in one line.
TEST_P(ManifestOfAFile, IsTakenOnlyForTheFileItDescribes)
{
    GetParam().arrange(*this);
    // Gives the import a real change to make. White is in the palette, so a refusal below cannot
    // come from the colour.
    paint_first_pixel({255, 255, 255});
    const Ran ran = import_to_result();
    if (GetParam().said.empty()) {
        EXPECT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        // An accepted manifest has no message to check, so the rest is for refusals.
        return;
    }
    EXPECT_EQ(ran.status, IMPORT_FAILED);
    // One line: which file the manifest describes, and what to do.
    EXPECT_TRUE(ran.err.starts_with("glymr-import: " + data().string() + ": " +
                                    (pictures() / "manifest.json").string() + " describes " + GetParam().said))
        << ran.err;
    // The advice at the end names the data file without its folder, while the start of the line
    // gives the full path.
    EXPECT_TRUE(ran.err.ends_with(" into a folder of its own (glymr-export FIGHTER.WC1 --out FOLDER)\n")) << ran.err;
    // Counting newlines proves that it is a single line; the checks of its start and end would
    // also pass with other lines in between.
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_FALSE(fs::exists(result()));
}

INSTANTIATE_TEST_SUITE_P(
    Identity, ManifestOfAFile,
    ::testing::Values(
        DescribedFile{"AnotherFile",
                      [](const ImportFailure& t) {
                          // Name, size and checksum all change, in each row, so the manifest
                          // consistently describes one other file.
                          change_rows(t.pictures() / "manifest.json", [](nlohmann::json& row) {
                              row["data_file"] = "OTHER.WC1";
                              row["data_bytes"] = 9;
                              row["data_crc32"] = "0000abcd";
                          });
                      },
                      "OTHER.WC1 (9 bytes, CRC-32 0000abcd), not FIGHTER.WC1 ("},
        DescribedFile{"TheFileChangedSince",
                      [](const ImportFailure& t) {
                          Bytes changed = t.original().bytes;
                          // Flips one bit of the last byte. Name and length stay the same, so the
                          // checksum is what tells the two versions apart, and a CRC-32 differs
                          // for any single changed bit.
                          changed.back() ^= 1;
                          write_file(t.data(), changed);
                      },
                      "another version of FIGHTER.WC1 ("},
        DescribedFile{"TheSameBytesUnderAnotherName",
                      [](const ImportFailure& t) {
                          // Size and checksum still match the data file, and they decide: the
                          // different name alone does not lead to a refusal.
                          change_rows(t.pictures() / "manifest.json",
                                      [](nlohmann::json& row) { row["data_file"] = "COPY.WC1"; });
                      },
                      ""},
        DescribedFile{"AnEarlierVersionsManifestThatNamesNoFile",
                      [](const ImportFailure& t) {
                          change_rows(t.pictures() / "manifest.json", [](nlohmann::json& row) {
                              // Without these three columns there is nothing to compare with the
                              // data file, and the manifest is still taken.
                              for (const char* column : {"data_file", "data_bytes", "data_crc32"}) row.erase(column);
                          });
                      },
                      ""}),
    [](const ::testing::TestParamInfo<DescribedFile>& info) { return info.param.name; });

// The new file stays written; the line says the folder may not describe it.
TEST_F(ImportFailure, AManifestThatCannotBeRewrittenIsSaidAfterTheFileIsWritten)
{
    paint_first_pixel({255, 255, 255});
    fs::remove(pictures() / "manifest.csv");
    // A folder holding the name makes writing the CSV fail for root as well, which taking away
    // write permission would not.
    fs::create_directory(pictures() / "manifest.csv");
    const Ran ran = import_to_result();
    // The status is a failure although the new file exists, so a caller cannot take status 1 to
    // mean that nothing was written.
    EXPECT_EQ(ran.status, IMPORT_FAILED);
    EXPECT_NE(ran.err.find("cannot write " + (pictures() / "manifest.csv").string() + ": "), std::string::npos)
        << ran.err;
    EXPECT_NE(ran.err.find("; " + result().string() + " is written, but the folder may still describe "),
              std::string::npos)
        << ran.err;
    // Differs from the original, which shows that the painted pixel did reach the new file.
    EXPECT_NE(read_file(result()), original_.bytes);
    EXPECT_TRUE(fs::is_directory(pictures() / "manifest.csv"));
}

TEST_F(ImportFailure, NearestTakesAColourNotInThePaletteAndCountsIt)
{
    paint_first_pixel(ODD_COLOUR);
    const Ran ran = import_to_result({"--nearest"});
    // The same edit is refused as ColourNotInThePalette without the option, so --nearest is what
    // makes the difference.
    EXPECT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
    // One pixel was painted, so the count is 1; the untouched pixels match the palette exactly and
    // are not counted.
    EXPECT_NE(ran.out.find("(1 pixels given the nearest colour)"), std::string::npos) << ran.out;
    EXPECT_NE(read_file(result()), original_.bytes);
}

TEST_F(ImportFailure, DryRunSaysWhatWouldChangeAndWritesNothing)
{
    paint_first_pixel({255, 255, 255});
    // Spelled out here because import_to_result adds --out to its arguments.
    const Ran ran = run_import_args({data().string(), pictures().string(), "--dry-run"});
    EXPECT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
    // Only picture 0 was painted, so picture 1 must not appear in the list.
    EXPECT_EQ(ran.out.find("FIGHTER_0001.png"), std::string::npos) << "an unchanged picture is not listed:\n"
                                                                   << ran.out;
    EXPECT_NE(ran.out.find("nothing written (dry run)"), std::string::npos) << ran.out;
    EXPECT_EQ(read_file(data()), original_.bytes);

    // The real run says the same, up to what became of the file.
    const Ran real = import_to_result();
    EXPECT_EQ(real.status, IMPORT_WRITTEN) << real.err;
    // Cuts at the last semicolon, which drops endings such as "; nothing written (dry run)". A
    // text without a semicolon is kept whole, as substr takes npos to mean the rest.
    const auto before_outcome = [](const std::string& text) { return text.substr(0, text.rfind(';')); };
    EXPECT_EQ(before_outcome(real.out), before_outcome(ran.out));
}

TEST_F(ImportFailure, OutNeverReplacesAFileWithoutForce)
{
    // Three bytes that no import would write, so an overwritten file is easy to tell from a kept
    // one.
    write_file(result(), {'o', 'l', 'd'});
    const Ran refused = import_to_result();
    EXPECT_EQ(refused.status, IMPORT_FAILED);
    EXPECT_NE(refused.err.find("already exists"), std::string::npos) << refused.err;
    EXPECT_EQ(read_file(result()), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(import_to_result({"--force"}).status, IMPORT_WRITTEN);
    // No picture was edited, so the forced import gives back the original bytes.
    EXPECT_EQ(read_file(result()), original_.bytes);
}

// The original survives every round: each later one keeps its old file
// beside it under the next free name, --force or not.
TEST_F(ImportFailure, InPlaceKeepsTheOriginalAsBakAndEveryLaterOldFileBesideIt)
{
    const std::vector<std::string> in_place{data().string(), pictures().string(), "--in-place"};
    // versions[n] is the data file after n rounds, with the original at 0. The loop relies on this
    // to know what each backup must hold.
    std::vector<Bytes> versions{original_.bytes};
    const std::vector<std::vector<std::string>> rounds{
        in_place, in_place, {in_place[0], in_place[1], in_place[2], "--force"}};
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        // White, black, white: the colour must change between rounds, or a later import would find
        // nothing to do and keep no old file.
        paint_first_pixel(round == 1 ? std::array<std::uint8_t, 3>{0, 0, 0}
                                     : std::array<std::uint8_t, 3>{255, 255, 255});
        const Ran ran = run_import_args(rounds[round]);
        // Later rounds pass because the import also brings the manifest up to date. A manifest
        // that still described the file before the change would be refused as one of another
        // version.
        ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        // The first backup has no number and the second is number 2: rounds 0, 1 and 2 give .bak,
        // .bak.2 and .bak.3.
        const std::string backup = "FIGHTER.WC1.bak" + (round == 0 ? "" : "." + std::to_string(round + 1));
        EXPECT_NE(ran.out.find("the old one kept as " + (dir_ / backup).string() + ")"), std::string::npos) << ran.out;
        versions.push_back(read_file(data()));
        EXPECT_NE(versions.back(), versions[round]);
        // Checks the older backups again after each round. After the third, .bak holds
        // versions[0], .bak.2 holds versions[1] and .bak.3 holds versions[2].
        for (std::size_t kept = 0; kept <= round; ++kept)
            EXPECT_EQ(read_file(dir_ / ("FIGHTER.WC1.bak" + (kept == 0 ? "" : "." + std::to_string(kept + 1)))),
                      versions[kept]);
    }
}

// One state of the data file or its neighbours before an --in-place import. The test calls
// arrange, then the import, then check, on the same fixture.
struct InPlace {
    std::string description;
    bool force;
    std::function<void(const ImportFailure&)> arrange;
    int status;
    std::string said;  // part of what the import says, on standard output or standard error
    std::function<void(const ImportFailure&)> check;
};

// Uses lstat, so a link would give its own mode and not its target's. The mask keeps the
// permission, set-id and sticky bits and drops the file type; if lstat fails, the zeroed struct
// gives 0.
mode_t mode_of(const fs::path& path)
{
    struct stat file {};
    EXPECT_EQ(lstat(path.c_str(), &file), 0) << path;
    return file.st_mode & 07777;
}

// --in-place keeps the file the file it was, and a backup is whole and a
// regular file or the data file is not touched.
std::vector<InPlace> in_place_cases()
{
    // Returns a string rather than a path, so that a case can add ".2" to get the next backup's
    // name.
    const auto backup = [](const ImportFailure& f) { return f.data().string() + ".bak"; };
    const auto edited = [](const fs::path& path, const ImportFailure& f) {
        EXPECT_NE(read_file(path), f.original().bytes);
    };
    const auto untouched = [](const ImportFailure& f) { EXPECT_EQ(read_file(f.data()), f.original().bytes); };
    // Moves the data file into the folder real and puts a link at its old name. The move comes
    // first, since the link needs the name free; a relative link text is resolved from the link's
    // own folder.
    const auto moved_behind_link = [](const ImportFailure& f, const fs::path& link_text) {
        fs::create_directory(f.dir() / "real");
        fs::rename(f.data(), f.dir() / "real" / "FIGHTER.WC1");
        fs::create_symlink(link_text, f.data());
    };
    // Giving a file to another owner normally takes root. Other users chown to their own ids,
    // which changes nothing, so the case then checks just that the owner stays.
    const bool root = geteuid() == 0;
    return {
        {"a file of mode 600", false,
         [](const ImportFailure& f) { fs::permissions(f.data(), fs::perms::owner_read | fs::perms::owner_write); },
         IMPORT_WRITTEN, "FIGHTER.WC1 (the old one kept as ",
         [=](const ImportFailure& f) {
             edited(f.data(), f);
             EXPECT_EQ(mode_of(f.data()), 0600u);
             // The backup has to be as private as the file, or --in-place would leave a copy that
             // others can read.
             EXPECT_EQ(mode_of(backup(f)), 0600u);
         }},
        {"a file of another owner", false,
         [=](const ImportFailure& f) {
             ASSERT_EQ(chown(f.data().c_str(), root ? 4321 : geteuid(), root ? 4322 : getegid()), 0);
         },
         IMPORT_WRITTEN, " written, ",
         [=](const ImportFailure& f) {
             // Owner and group must be carried over to both files, the new data file and the
             // backup.
             for (const fs::path& path : {f.data(), fs::path(backup(f))}) {
                 struct stat file {};
                 ASSERT_EQ(stat(path.c_str(), &file), 0);
                 EXPECT_EQ(file.st_uid, root ? 4321u : geteuid()) << path;
                 EXPECT_EQ(file.st_gid, root ? 4322u : getegid()) << path;
             }
         }},
        {"a link to the file in another folder", false,
         [=](const ImportFailure& f) { moved_behind_link(f, f.dir() / "real" / "FIGHTER.WC1"); }, IMPORT_WRITTEN,
         "(through its link, ",
         [=](const ImportFailure& f) {
             // The link must still be a link, with the new bytes in the file it leads to.
             EXPECT_TRUE(fs::is_symlink(f.data()));
             edited(f.dir() / "real" / "FIGHTER.WC1", f);
             // The backup stands beside the link, under the name the user gave, and not beside the
             // file in the other folder.
             EXPECT_EQ(read_file(backup(f)), f.original().bytes);
             // Neither a backup nor a temporary file may stay behind in the target's folder.
             EXPECT_EQ(names_in(f.dir() / "real"), std::vector<std::string>{"FIGHTER.WC1"});
         }},
        {"a relative link to a relative link", false,
         [=](const ImportFailure& f) {
             moved_behind_link(f, "middle");
             // The chain is FIGHTER.WC1 to middle to real/FIGHTER.WC1. Both links are relative and
             // must survive, so the new file may replace the end of the chain and nothing before
             // it.
             fs::create_symlink("real/FIGHTER.WC1", f.dir() / "middle");
         },
         IMPORT_WRITTEN, "(through its link, ",
         [=](const ImportFailure& f) {
             EXPECT_TRUE(fs::is_symlink(f.data()));
             EXPECT_TRUE(fs::is_symlink(f.dir() / "middle"));
             edited(f.dir() / "real" / "FIGHTER.WC1", f);
         }},
        {"a file with another hard link", false,
         [](const ImportFailure& f) { fs::create_hard_link(f.data(), f.dir() / "OTHER.WC1"); }, IMPORT_WRITTEN,
         " had 1 more hard link to it, which keeps the old bytes: the new file is a file of its own\n",
         [=](const ImportFailure& f) {
             edited(f.data(), f);
             // The new bytes go into a new file that takes over the name, so the other hard link
             // still leads to the old one.
             EXPECT_EQ(read_file(f.dir() / "OTHER.WC1"), f.original().bytes);
         }},
        {"temporary files a killed run left", false,
         [](const ImportFailure& f) {
             // One leftover for the data file and one for its backup, which makes the 2 in the
             // message. The test's last loop finds them if they are not really gone.
             write_file(f.dir() / ".FIGHTER.WC1-0123456789ab.tmp", {1});
             write_file(f.dir() / ".FIGHTER.WC1.bak-0123456789ab.tmp", {2});
         },
         IMPORT_WRITTEN, "removed 2 temporary files that a killed run left in ",
         [=](const ImportFailure& f) { EXPECT_EQ(read_file(backup(f)), f.original().bytes); }},
        // Whatever holds the name DATAFILE.bak stays as it is; the backup takes the next name.
        {"a FIFO as the backup", true, [=](const ImportFailure& f) { ASSERT_EQ(mkfifo(backup(f).c_str(), 0600), 0); },
         IMPORT_WRITTEN, ".bak.2)",
         [=](const ImportFailure& f) {
             edited(f.data(), f);
             EXPECT_TRUE(fs::is_fifo(backup(f)));
             // The case runs with --force, which must not replace what holds the .bak name either;
             // the old bytes go to .bak.2.
             EXPECT_EQ(read_file(backup(f) + ".2"), f.original().bytes);
         }},
        {"a folder as the backup", true, [=](const ImportFailure& f) { fs::create_directory(backup(f)); },
         IMPORT_WRITTEN, ".bak.2)",
         [=](const ImportFailure& f) {
             edited(f.data(), f);
             EXPECT_TRUE(fs::is_directory(backup(f)));
             EXPECT_EQ(read_file(backup(f) + ".2"), f.original().bytes);
         }},
        {"a link to a device as the backup", true,
         [=](const ImportFailure& f) { fs::create_symlink("/dev/null", backup(f)); }, IMPORT_WRITTEN, ".bak.2)",
         [=](const ImportFailure& f) {
             edited(f.data(), f);
             EXPECT_TRUE(fs::is_symlink(backup(f)));
             EXPECT_EQ(read_file(backup(f) + ".2"), f.original().bytes);
             // Run as root, an import that replaced the link's target would turn /dev/null into an
             // ordinary file for the whole system.
             EXPECT_TRUE(fs::is_character_file("/dev/null"));
         }},
        {"a link to its own backup", true,
         [=](const ImportFailure& f) {
             fs::rename(f.data(), backup(f));
             // The data file is now a link to the very name its backup would take, so the old
             // bytes and the backup would be one file.
             fs::create_symlink("FIGHTER.WC1.bak", f.data());
         },
         IMPORT_FAILED, " is a link to ",
         [=](const ImportFailure& f) { EXPECT_EQ(read_file(backup(f)), f.original().bytes); }},
        {"a link to a later backup", true,
         [=](const ImportFailure& f) {
             write_file(backup(f), {'o', 'l', 'd'});
             fs::rename(f.data(), backup(f) + ".2");
             // The same trap one name further on: .bak is taken by other bytes, and the link leads
             // to .bak.2, the name the next backup would get.
             fs::create_symlink("FIGHTER.WC1.bak.2", f.data());
         },
         IMPORT_FAILED, ", one of its own backups; nothing written",
         [=](const ImportFailure& f) {
             // Reads through the link, so it checks the bytes in .bak.2.
             untouched(f);
             EXPECT_EQ(read_file(backup(f)), (Bytes{'o', 'l', 'd'}));
         }},
    };
}

class InPlaceImport : public ImportFailure, public ::testing::WithParamInterface<InPlace> {};

TEST_P(InPlaceImport, KeepsTheFileAsItWasAndTheBackupWhole)
{
    const InPlace& c = GetParam();
    paint_first_pixel({255, 255, 255});
    c.arrange(*this);
    std::vector<std::string> args{data().string(), pictures().string(), "--in-place"};
    if (c.force) args.push_back("--force");
    const Ran ran = run_import_args(args);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    // Joined because successes report on standard output and refusals on standard error, and a
    // case gives just one text to look for.
    const std::string said = ran.out + ran.err;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    c.check(*this);
    // Goes into subfolders, since a file reached through a link has its temporary file elsewhere
    // than beside the link.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(ImportFailure, InPlaceImport, ::testing::ValuesIn(in_place_cases()),
                         [](const ::testing::TestParamInfo<InPlace>& info) {
                             return letters_and_digits(info.param.description);
                         });

TEST_F(ImportFailure, InPlaceWriteThatFailsLeavesTheOriginalAndNoBak)
{
    // Room for the copy of the old file, not for the grown new one: the
    // picture becomes rows of two colours in turn, which no run shortens.
    ReadPicture bigger = load_picture(picture(0));
    bigger.width += 40;
    bigger.height += 20;
    bigger.rgba.assign(4 * static_cast<std::size_t>(bigger.width) * bigger.height, 255);
    // A step of 8 bytes is every second pixel. Its three colour bytes become 0 and its alpha stays
    // 255, which gives opaque black and white in turn.
    for (std::size_t at = 0; at < bigger.rgba.size(); at += 8) std::fill_n(&bigger.rgba[at], 3, 0);
    save_rgba(picture(0), bigger);
    // Declared outside the block so that the result outlives the limit and the checks run after
    // the block has ended.
    Ran ran;
    {
        // The limit equals the old file's size: a backup of that size just fits, while the larger
        // new file breaks off partway.
        FileSizeLimit limit(original_.bytes.size());
        ran = run_import_args({data().string(), pictures().string(), "--in-place"});
    }
    EXPECT_EQ(ran.status, IMPORT_FAILED) << ran.out;
    EXPECT_NE(ran.err.find("left as it was"), std::string::npos) << ran.err;
    EXPECT_EQ(read_file(data()), original_.bytes);
    // The old file was never replaced, so a backup made ahead of the failed write must be gone
    // again.
    EXPECT_FALSE(fs::exists(dir_ / "FIGHTER.WC1.bak"));
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Two directory entries of an SHP file lead to one record.
TEST(SharedRecord, EditedThroughTwoPicturesThatDisagreeIsAnError)
{
    TempDir dir;
    std::mt19937 random(31);
    WrittenFile file = write_flat_shape_file(random_table(random, 3, 0));
    // Puts the first record's offset, as three bytes with the lowest first, into the second
    // directory entry, so that both entries lead to the same record.
    store_le24(file.bytes, 8, static_cast<std::uint32_t>(file.sprite_offsets[0]));
    write_file(dir / "TWICE.SHP", file.bytes);
    ASSERT_EQ(run_exporter({(dir / "TWICE.SHP").string(), "--out", (dir / "p").string()}).status, 0);
    // The exporter writes a shared record once, and both rows name its one
    // picture; a manifest may still give each entry a picture of its own
    // (an earlier export, or one edited by hand).
    const fs::path manifest = dir / "p" / "manifest.json";
    nlohmann::json rows = nlohmann::json::parse(read_file(manifest));
    // Makes sure that the export has the shape the test needs: if row 1 already had its own
    // picture, the edit below would prove nothing.
    ASSERT_EQ(rows.at(1).at("picture"), "TWICE_0000.png");
    rows.at(1).at("picture") = "TWICE_0001.png";
    const std::string text = rows.dump();
    write_file(manifest, Bytes(text.begin(), text.end()));
    // Starts the second picture as an exact copy, so the edit that follows is their whole
    // difference.
    fs::copy_file(dir / "p" / "TWICE_0000.png", dir / "p" / "TWICE_0001.png");
    ReadPicture edited = load_picture(dir / "p" / "TWICE_0001.png");
    for (std::size_t at = 0; at < edited.rgba.size(); at += 4) edited.rgba[at + 3] = 0;
    // Sets the alpha of the first pixel. The picture is now one opaque pixel with the rest
    // transparent, and the other picture still shows the full record.
    edited.rgba[3] = 255;
    save_rgba(dir / "p" / "TWICE_0001.png", edited);

    // With --nearest a colour outside the palette cannot stop the import, so the disagreement is
    // the reason left.
    const Ran ran = run_import_args({(dir / "TWICE.SHP").string(), (dir / "p").string(), "--out",
                                     (dir / "NEW.SHP").string(), "--nearest"});
    EXPECT_EQ(ran.status, IMPORT_FAILED);
    EXPECT_NE(ran.err.find("TWICE_0001.png and TWICE_0000.png show the record at offset"), std::string::npos)
        << ran.err;
    EXPECT_FALSE(fs::exists(dir / "NEW.SHP"));
}

struct BadCommandLine {
    std::vector<std::string> args;
    std::string message;
};

TEST(ImportCommandLine, RefusesWhatItCannotDo)
{
    // The named files need not exist: the status for a bad command line differs from that of a
    // failed import, so the refusal must come before any file is looked for.
    for (const BadCommandLine& c : std::vector<BadCommandLine>{
             {{}, "no data file named"},
             {{"A.WC1"}, "name the result: --out NEWFILE or --in-place"},
             {{"A.WC1", "--out", "B", "--in-place"}, "exclude each other"},
             {{"A.WC1", "B.WC1", "C.WC1", "--out", "N.WC1"},
              "--out names one new file; with several data files, --in-place or --dry-run"},
             {{"A.WC1", "--in-place", "--frobnicate"}, "unknown option '--frobnicate'"},
             {{"A.WC1", "--out"}, "--out needs a value"},
             {{"A.WC1", "--in-place", "--transparent", "red"},
              "--transparent takes a colour as #RRGGBB or index:N (0 to 255), not 'red'"},
             {{"A.WC1", "--in-place", "--transparent=#12345"}, "not '#12345'"},
             {{"A.WC1", "--in-place", "--transparent=index:256"}, "not 'index:256'"},
             {{"A.WC1", "--in-place", "--alpha-threshold", "0"},
              "--alpha-threshold takes a whole number from 1 to 255, not '0'"},
             {{"A.WC1", "--in-place", "--sheet", "A/A_sheet.png", "--gif", "A/A.gif"},
              "--sheet and --gif exclude each other"},
             {{"A.WC1", "A", "--in-place", "--gif", "A/A.gif"},
              "--sheet and --gif take the pictures from beside the sheet or GIF: no FOLDER with them"},
             {{"A.WC1", "B.WC1", "C.WC1", "--in-place", "--sheet", "A/A_sheet.png"},
              "--sheet and --gif hold the pictures of one data file: name one"},
         }) {
        const Ran ran = run_import_args(c.args);
        EXPECT_EQ(ran.status, IMPORT_BAD_COMMAND_LINE);
        EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
    }
}

TEST(ImportCommandLine, TakesTheTransparentColourInEachForm)
{
    struct Given {
        std::vector<std::string> args;
        ColourKey key;
        std::uint8_t alpha_threshold;
    };
    // Covers upper and lower case digits, a colour with and without #, values after a space or an
    // equals sign, and 1 and 255, the two ends of the threshold's range. #Ff00fE reads as 255, 0,
    // 254.
    for (const Given& c : std::vector<Given>{
             {{"--transparent", "#Ff00fE"}, {false, 0, {255, 0, 254}}, DEFAULT_ALPHA_THRESHOLD},
             {{"--transparent=00ff7f", "--alpha-threshold=255"}, {false, 0, {0, 255, 127}}, 255},
             {{"--transparent", "index:7", "--alpha-threshold", "1"}, {true, 7, {}}, 1},
         }) {
        // Fresh options for each case, so a key or threshold from the case before cannot make this
        // one pass.
        ImportOptions options;
        std::vector<std::string> args{"A.WC1", "--in-place"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // An empty string means that the arguments were accepted; otherwise it is the message.
        ASSERT_EQ(parse_import_args(args, options), "");
        // Must stop the test here, as the lines below read through key.
        ASSERT_TRUE(options.transparency.key);
        EXPECT_EQ(options.transparency.key->by_index, c.key.by_index);
        EXPECT_EQ(options.transparency.key->index, c.key.index);
        EXPECT_EQ(options.transparency.key->rgb, c.key.rgb);
        EXPECT_EQ(options.transparency.alpha_threshold, c.alpha_threshold);
    }
}

}  // namespace
}  // namespace glymr::testing

namespace glymr::testing {
namespace {

// A row pays for its record's bytes and pixels, its picture file's bytes
// and the picture's pixels as measured before any decoding, and is refused
// once the budget cannot pay.
TEST_F(ImportFailure, EachRowPaysItsWorkFromTheBudget)
{
    std::vector<ManifestEntry> entries;
    const Bytes manifest = read_file(pictures() / "manifest.json");
    ASSERT_EQ(read_manifest({reinterpret_cast<const char*>(manifest.data()), manifest.size()}, entries), "");
    FileImage image;
    image.data = original_.bytes;
    // The image keeps its length apart from its bytes, so the two have to be set together.
    image.size = static_cast<std::int32_t>(image.data.size());
    ImageDirectory directory;
    // Takes whatever building the directory has to say, so it does not mix with the test's output.
    std::ostringstream unsaid;
    build_image_directory(image, KIND_WC1, directory, Console{unsaid});
    const WideColours colours = widen_palette(WC1);
    // This variable hides the namespace alias of the same name, but a name before :: is looked up
    // among namespaces and types, so fs::file_size below still works.
    PosixFileSystem fs;
    const PictureSiblings siblings = list_picture_siblings(pictures());
    const ImportContext context{image, directory, pictures(), colours, false, fs, {}, siblings};

    const ManifestEntry& entry = entries[0];
    // Both sides are widened before the multiplication, so the product is computed in 64 bits.
    const std::uint64_t area = static_cast<std::uint64_t>(entry.width) * static_cast<std::uint64_t>(entry.height);
    // The area counts twice, once for the record and once for its picture, which still has the
    // record's size. A record of 10 x 20 pixels and 150 bytes with a 300 byte picture file would
    // cost 150 + 200 + 300 + 200 = 850.
    const std::uint64_t cost = static_cast<std::uint64_t>(entry.end - entry.offset) + area +
                               fs::file_size(pictures() / entry.picture) + area;
    // A budget of exactly the cost is enough, and the sum spent shows that nothing else was
    // charged.
    WorkBudget enough{cost};
    EXPECT_EQ(measure_row(entry, context, enough).problem, "");
    EXPECT_EQ(enough.spent, cost);

    // One unit less is refused, which pins the limit from the other side: a cost of 850 fails with
    // 849.
    WorkBudget short_by_one{cost - 1};
    EXPECT_NE(measure_row(entry, context, short_by_one).problem.find("more work than any export of this file"),
              std::string::npos);
    EXPECT_TRUE(short_by_one.ran_out);
}

}  // namespace
}  // namespace glymr::testing

namespace glymr::testing {
namespace {

// The manifest names the palette of the export, so the pictures of an export
// in another palette come back without --palette; named wrongly, their
// colours do not match.
TEST(ImportPalette, IsTheOneTheManifestNamesUnlessGiven)
{
    TempDir dir;
    const WrittenFile original = fighter_file(51);
    write_file(dir / "FIGHTER.WC1", original.bytes);
    ASSERT_EQ(run_exporter({(dir / "FIGHTER.WC1").string(), "--palette", "arm", "--out", (dir / "p").string()}).status,
              0);
    // Saves each picture again from its RGBA pixels, so the import has to look the colours up in a
    // palette.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "p"))
        if (entry.path().extension() == ".png") save_rgba(entry.path(), load_picture(entry.path()));

    const std::vector<std::string> args{(dir / "FIGHTER.WC1").string(), (dir / "p").string(), "--out",
                                        (dir / "NEW.WC1").string()};
    EXPECT_EQ(run_import_args(args).status, IMPORT_WRITTEN);
    EXPECT_EQ(read_file(dir / "NEW.WC1"), original.bytes);

    std::vector<std::string> wrong = args;
    // A second name, because NEW.WC1 exists by now and --out would be refused for that reason
    // instead.
    wrong.back() = (dir / "WRONG.WC1").string();
    // The option takes precedence over the palette that the manifest names, so the colours are
    // looked up in the wrong one.
    wrong.insert(wrong.end(), {"--palette", "WC1"});
    const Ran refused = run_import_args(wrong);
    EXPECT_EQ(refused.status, IMPORT_FAILED);
    EXPECT_NE(refused.err.find("which the palette does not hold"), std::string::npos) << refused.err;
}

// --force replaces a link planted where the new file goes, never the file it
// points at.
TEST_F(ImportFailure, ALinkAtTheNewFilesNameIsReplacedNotWrittenThrough)
{
    const fs::path victim = dir_ / "VICTIM";
    write_file(victim, {'k', 'e', 'e', 'p'});
    fs::create_symlink(victim, result());
    // Without --force the link itself counts as a file that already exists.
    EXPECT_EQ(import_to_result().status, IMPORT_FAILED);
    EXPECT_EQ(import_to_result({"--force"}).status, IMPORT_WRITTEN);
    // The name must now hold a file of its own. Together with the unchanged VICTIM below, this
    // shows that the link was replaced and not followed.
    EXPECT_FALSE(fs::is_symlink(result()));
    EXPECT_EQ(read_file(result()), original_.bytes);
    EXPECT_EQ(read_file(victim), (Bytes{'k', 'e', 'e', 'p'}));
}

}  // namespace
}  // namespace glymr::testing

namespace glymr::testing {
namespace {

// An SHP file's entries are taken untested, so one may point past the end of
// the file: the exporter shows it as a picture of nothing, and drawing into
// that picture changes nothing that exists.
TEST(RecordPastTheFile, CannotChange)
{
    TempDir dir;
    std::mt19937 random(61);
    WrittenFile file = write_flat_shape_file(random_table(random, 2, 0));
    // Points the second entry 100 bytes past the end. The field has 24 bits, so the file must stay
    // well under 16 MiB for the offset to fit.
    store_le24(file.bytes, 8, static_cast<std::uint32_t>(file.bytes.size() + 100));
    write_file(dir / "PAST.SHP", file.bytes);
    ASSERT_EQ(run_exporter({(dir / "PAST.SHP").string(), "--out", (dir / "p").string()}).status, 0);
    ReadPicture drawn = load_picture(dir / "p" / "PAST_0001.png");
    // The record has no pixels to show, and its picture is a single one, so the four bytes set
    // below are the whole picture.
    ASSERT_EQ(drawn.width * drawn.height, 1);
    drawn.rgba = {255, 255, 255, 255};
    save_rgba(dir / "p" / "PAST_0001.png", drawn);

    // As --nearest accepts a colour outside the palette, the failure has to come from the record's
    // place.
    const Ran ran = run_import_args({(dir / "PAST.SHP").string(), (dir / "p").string(), "--out",
                                     (dir / "NEW.SHP").string(), "--nearest"});
    EXPECT_EQ(ran.status, IMPORT_FAILED);
    EXPECT_NE(ran.err.find("PAST_0001.png: its record lies past the end of the file"), std::string::npos) << ran.err;
    EXPECT_FALSE(fs::exists(dir / "NEW.SHP"));
}

}  // namespace
}  // namespace glymr::testing
