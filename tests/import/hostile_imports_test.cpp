// glymr-import run as a user runs it, on folders and files planted to make
// it fail: every refusal is one line naming the data file (and a line saying
// nothing was written), the data file keeps its bytes, and nothing is
// written that was not asked for.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "catalog/manifest_reader.h"
#include "import/import_fixtures.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

// Runs the import on a temporary folder that holds one data file and its export, after each case
// has spoiled something, and compares status, messages and files left. The table of HostileImport
// cases feeds a parameterized test that starts the real program as a child in that folder. Two
// further tests look at cost: one calls run_import in this process through a file system that
// counts bytes read, the other starts the child under an address space limit measured beforehand.
// The export has to exist before a case plants anything, because most plants rewrite or replace
// its files.
const WrittenFile& fighter()
{
    // Built once and shared by the tests. The case with another data file spells out the 10654
    // bytes and CRC-32 1c11eca3 of this file, so an argument other than 21 needs new text there.
    static const WrittenFile file = fighter_file(21);
    return file;
}

// FIGHTER.WC1 and its export in FIGHTER/, where glymr-import looks by default.
void export_fighter(const TempDir& dir)
{
    write_file(dir / "FIGHTER.WC1", fighter().bytes);
    // ASSERT_EQ leaves this function only, and needs it to return void. After a failed export the
    // calling test still goes on, so look at this failure first.
    ASSERT_EQ(run_exporter({(dir / "FIGHTER.WC1").string(), "--out", (dir / "FIGHTER").string()}).status, 0);
}

nlohmann::json manifest_rows(const TempDir& dir)
{
    return nlohmann::json::parse(read_file(dir / "FIGHTER" / "manifest.json"));
}

void write_text(const fs::path& path, const std::string& text)
{
    write_file(path, Bytes(text.begin(), text.end()));
}

// `count` rows of the export's records in turn, each naming a picture of its own.
void rows_naming(const TempDir& dir, std::size_t count, const std::string& stem)
{
    // Read before the manifest is overwritten below. The exported list must hold at least one row,
    // since its size is the divisor in the loop.
    const nlohmann::json exported = manifest_rows(dir);
    nlohmann::json rows = nlohmann::json::array();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy of a true record, so the picture's name is the one thing changed. With 5 exported
        // records, row 7 would repeat record 2.
        nlohmann::json row = exported.at(i % exported.size());
        char name[32];
        // Numbers start at 0, while the importer's messages count manifest rows from 1:
        // big_0032.png is manifest row 33.
        std::snprintf(name, sizeof name, "%s_%04zu.png", stem.c_str(), i);
        row["picture"] = name;
        rows.push_back(row);
    }
    write_text(dir / "FIGHTER" / "manifest.json", rows.dump());
}

// Picture 2 of the export replaced by what `plant` puts at its name.
void plant_picture(const TempDir& dir, const std::function<void(const fs::path&)>& plant)
{
    const fs::path picture = dir / "FIGHTER" / "FIGHTER_0002.png";
    // The name must be free, as mkfifo and create_symlink both fail on one that exists.
    fs::remove(picture);
    plant(picture);
}

// A picture of 4096 x 4096 pixels, all of them transparent: 2 KiB of PNG.
void transparent_4096(const fs::path& path)
{
    PngLayout layout;
    layout.width = layout.height = 4096;
    layout.colour_type = 3;  // PNG_COLOR_TYPE_PALETTE
    layout.bit_depth = 1;
    // One bit a pixel makes 4096 / 8 = 512 bytes a row, 2 MiB of zeros in all. Each pixel is then
    // index 0, the single palette entry, whose alpha is 0.
    layout.rows.assign(std::size_t{4096} * 512, 0);
    layout.palette = {0, 0, 0};
    layout.alpha = {0};
    write_png(path, layout);
}

// 40 rows, each naming a transparent picture of 4096 x 4096 pixels: more
// pixels than the budget of a small file holds.
void forty_large_pictures(const TempDir& dir)
{
    rows_naming(dir, 40, "big");
    // Written once and copied 39 times below, which is why the loop starts at 1.
    transparent_4096(dir / "FIGHTER" / "big_0000.png");
    for (int i = 1; i < 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big_%04d.png", i);
        fs::copy_file(dir / "FIGHTER" / "big_0000.png", dir / "FIGHTER" / name);
    }
}

// One planted case. The err text is compared whole, so it must hold each line with its newline; a
// case that leaves out the last field expects no NEW.WC1.
struct HostileImport {
    std::string name;
    // Plants what the case needs beside the export; gives the arguments.
    std::function<std::vector<std::string>(const TempDir&)> arrange;
    ChildSettings settings;
    int status = 1;
    std::string err;
    bool writes = false;  // NEW.WC1 is written, as it was asked for
};

// The child runs inside the temporary folder and gets relative names, so the expected messages can
// be fixed text without a path that differs between runs.
const std::string NOTHING_WRITTEN = "glymr-import: FIGHTER.WC1: nothing written\n";
const std::vector<std::string> DRY_RUN{"FIGHTER.WC1", "--dry-run"};
const std::vector<std::string> TO_NEW{"FIGHTER.WC1", "--out", "NEW.WC1"};

// Makes GAME.DAT an existing file, so the offset is all that can be refused. The offset brings its
// own @: "@-1" gives the argument GAME.DAT@-1.
std::vector<std::string> with_palette(const TempDir& dir, const std::string& offset)
{
    fs::copy_file(dir / "FIGHTER.WC1", dir / "GAME.DAT");
    return {"FIGHTER.WC1", "--out", "NEW.WC1", "--palette", "GAME.DAT" + offset};
}

// The message quotes the offset with its @, so the argument here is the same text that
// with_palette gets. No line about nothing written follows it.
std::string bad_offset(const std::string& offset)
{
    return "glymr-import: FIGHTER.WC1: GAME.DAT: '" + offset +
           "' is not an offset: FILE@OFFSET counts the bytes from the start of FILE, in decimal or in hex after "
           "0x\n";
}

std::vector<HostileImport> hostile_imports()
{
    ChildSettings full_output;
    // On Linux a write to /dev/full fails as if the disk had no space left, so the failure needs
    // no real full disk.
    full_output.output_file = "/dev/full";
    // Wraps fixed arguments for cases that plant nothing. The inner lambda holds its own copy of
    // the list, because it is called long after this parameter is gone.
    const auto args = [](std::vector<std::string> given) { return [given](const TempDir&) { return given; }; };
    return {
        {"standard output on a full disk", args(DRY_RUN), full_output, 1,
         "glymr-import: cannot write to standard output\n"},
        {"--version on a full disk", args({"--version"}), full_output, 1,
         "glymr-import: cannot write to standard output\n"},
        {"standard output on a full disk after writing", args(TO_NEW), full_output, 1,
         "glymr-import: cannot write to standard output\n", true},
        {"3000 rows naming missing pictures",
         [](const TempDir& dir) {
             // Without --verbose the first missing picture is named and the other 2999 are
             // counted, so 3000 faults still make one line.
             rows_naming(dir, 3000, "gone");
             return TO_NEW;
         },
         {},
         1,
         "glymr-import: FIGHTER.WC1: manifest row 1 (gone_0000.png): Unable to open file FIGHTER/gone_0000.png: No "
         "such file or directory; 2999 more rows name pictures that cannot be read (--verbose names each)\n" +
             NOTHING_WRITTEN},
        {"missing pictures with --verbose",
         [](const TempDir& dir) {
             rows_naming(dir, 2, "gone");
             return std::vector<std::string>{"FIGHTER.WC1", "--out", "NEW.WC1", "--verbose"};
         },
         {},
         1,
         "glymr-import: FIGHTER.WC1: manifest row 1 (gone_0000.png): Unable to open file FIGHTER/gone_0000.png: No "
         "such file or directory\n"
         "glymr-import: FIGHTER.WC1: manifest row 2 (gone_0001.png): Unable to open file FIGHTER/gone_0001.png: No "
         "such file or directory\n" +
             NOTHING_WRITTEN},
        {"the pictures of another data file",
         [](const TempDir& dir) {
             // The folder is given by name so that OTHER.WC1 meets the manifest of FIGHTER.WC1.
             // The 11380 bytes and CRC-32 870cee7a in the message belong to the argument 22.
             write_file(dir / "OTHER.WC1", fighter_file(22).bytes);
             return std::vector<std::string>{"OTHER.WC1", "FIGHTER", "--out", "NEW.WC1"};
         },
         {},
         1,
         "glymr-import: OTHER.WC1: FIGHTER/manifest.json describes FIGHTER.WC1 (10654 bytes, CRC-32 1c11eca3), not "
         "OTHER.WC1 (11380 bytes, CRC-32 870cee7a): import into FIGHTER.WC1, or export OTHER.WC1 into a folder of its "
         "own (glymr-export OTHER.WC1 --out FOLDER)\n"},
        {"a picture that is a FIFO",
         [](const TempDir& dir) {
             // A plain open of a FIFO for reading waits until someone opens it for writing, so an
             // importer that opened it that way would hang here.
             plant_picture(dir, [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); });
             return TO_NEW;
         },
         {},
         1,
         "glymr-import: FIGHTER.WC1: manifest row 3 (FIGHTER_0002.png): Unable to open file FIGHTER/FIGHTER_0002.png: "
         "not a regular file: a FIFO\n" +
             NOTHING_WRITTEN},
        {"a picture that links to a device",
         [](const TempDir& dir) {
             // Reading /dev/zero has no end. The message speaks of a character device, so it is
             // the link's target that gets judged, not the link.
             plant_picture(dir, [](const fs::path& at) { fs::create_symlink("/dev/zero", at); });
             return TO_NEW;
         },
         {},
         1,
         "glymr-import: FIGHTER.WC1: manifest row 3 (FIGHTER_0002.png): Unable to open file FIGHTER/FIGHTER_0002.png: "
         "not a regular file: a character device\n" +
             NOTHING_WRITTEN},
        {"a picture named with escape sequences",
         [](const TempDir& dir) {
             nlohmann::json rows = manifest_rows(dir);
             // Each control character is shown as one '?', and the two bytes c2 9b are one
             // character in UTF-8, so they give one '?' too. The literal is split because "\x9b1"
             // would be read as a single, longer hex escape.
             rows.at(0)["picture"] =
                 "\x1b]0;owned\x07\x1b[2J\xc2\x9b"
                 "1m.png";
             write_text(dir / "FIGHTER" / "manifest.json", rows.dump());
             return TO_NEW;
         },
         {},
         1,
         "glymr-import: FIGHTER.WC1: manifest row 1 (?]0;owned??[2J?1m.png): Unable to open file "
         "FIGHTER/?]0;owned??[2J?1m.png: No such file or directory\n" +
             NOTHING_WRITTEN},
        {"a data file that is a FIFO",
         [](const TempDir& dir) {
             // EXPECT_EQ, because ASSERT_EQ cannot be used in a lambda that returns a value.
             EXPECT_EQ(mkfifo((dir / "FIFO.WC1").c_str(), 0644), 0);
             return std::vector<std::string>{"FIFO.WC1", "FIGHTER", "--out", "NEW.WC1"};
         },
         {},
         1,
         "glymr-import: FIFO.WC1: Unable to open file: not a regular file: a FIFO\n"},
        {"a manifest of 10 MB of nested lists",
         [](const TempDir& dir) {
             // The brackets balance, so this is valid JSON, and its 10,000,000 bytes stay under
             // the limit of 33554432. The depth is left as the one reason to refuse it.
             write_text(dir / "FIGHTER" / "manifest.json", std::string(5'000'000, '[') + std::string(5'000'000, ']'));
             return TO_NEW;
         },
         {},
         1,
         "glymr-import: FIGHTER.WC1: FIGHTER/manifest.json: manifest.json nests lists and objects more than 8 deep; "
         "an export's rows are objects in one list\n"},
        {"a manifest past the size limit",
         [](const TempDir& dir) {
             const std::string rows = manifest_rows(dir).dump();
             // Brings the file to exactly one byte over the limit. Spaces after a JSON value are
             // allowed, so the text would parse; the rows must be shorter than the limit or the
             // subtraction wraps around.
             const std::string padding(MAX_MANIFEST_BYTES + 1 - rows.size(), ' ');
             write_text(dir / "FIGHTER" / "manifest.json", rows + padding);
             return TO_NEW;
         },
         {},
         1,
         "glymr-import: FIGHTER.WC1: FIGHTER/manifest.json: manifest.json is larger than 33554432 bytes, more than "
         "any export writes\n"},
        {"a palette offset below 0",
         [](const TempDir& dir) { return with_palette(dir, "@-1"); },
         {},
         1,
         bad_offset("@-1")},
        {"a palette offset past 64 bits",
         [](const TempDir& dir) { return with_palette(dir, "@99999999999999999999"); },
         {},
         1,
         bad_offset("@99999999999999999999")},
        {"a palette offset of 0x alone",
         [](const TempDir& dir) { return with_palette(dir, "@0x"); },
         {},
         1,
         bad_offset("@0x")},
        {"a palette offset left out",
         [](const TempDir& dir) { return with_palette(dir, "@"); },
         {},
         1,
         bad_offset("@")},
        {"40 transparent pictures of 4096 x 4096 pixels",
         [](const TempDir& dir) {
             // Each picture has 16,777,216 pixels. The pixels of 33 come to 553,648,128, just
             // 91,168 below the budget, and the bytes and pixels of the records and the bytes of
             // the picture files use up that rest, so row 33 is refused.
             forty_large_pictures(dir);
             return TO_NEW;
         },
         {},
         1,
         "glymr-import: FIGHTER.WC1: manifest row 33 (big_0032.png): the manifest asks for more work than any export "
         "of this file (553739296 record bytes and pixels); no more rows are read\n" +
             NOTHING_WRITTEN},
    };
}

// GoogleTest finds this through the namespace of its argument and prints the case's name in a
// failure, where it would otherwise dump the object's bytes.
void PrintTo(const HostileImport& hostile, std::ostream* out)
{
    *out << hostile.name;
}

class HostileImports : public ::testing::TestWithParam<HostileImport> {};

TEST_P(HostileImports, EndWithOneLineAndTheDataFileAsItWas)
{
    TempDir dir;
    export_fighter(dir);
    // Runs after the export, which it may edit, and before the child starts, since it also
    // supplies the child's arguments.
    const std::vector<std::string> args = GetParam().arrange(dir);
    const RunResult result = run_program(GLYMR_IMPORT_BINARY, args, dir.path(), GetParam().settings, 60);
    // An importer that waits on a FIFO or reads a device without end shows up here instead of
    // holding up the whole run.
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_status, GetParam().status);
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(read_file(dir / "FIGHTER.WC1"), fighter().bytes);
    // Checked both ways: a case that fails after a requested write must leave the new file, and
    // the others must leave none.
    EXPECT_EQ(fs::exists(dir / "NEW.WC1"), GetParam().writes);
    if (GetParam().writes) {
        // No picture was changed in such a case, so the result equals the original byte for byte.
        EXPECT_EQ(read_file(dir / "NEW.WC1"), fighter().bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, HostileImports, ::testing::ValuesIn(hostile_imports()),
                         [](const ::testing::TestParamInfo<HostileImport>& info) {
                             // GoogleTest accepts letters, digits and underscores in a test name
                             // and refuses duplicates, so two cases must differ in more than
                             // spaces and punctuation.
                             return letters_and_digits(info.param.name);
                         });

// Counts the bytes read of every file.
class CountingFileSystem final : public FileSystem {
public:
    int open_for_reading(const std::string& path) override
    {
        const int fd = files_.open_for_reading(path);
        // A descriptor number can be reused after a close. The new open overwrites the old path
        // here, so later reads count for the right file.
        if (fd >= 0) names_[fd] = path;
        return fd;
    }
    std::int64_t file_length(int fd) override { return files_.file_length(fd); }
    std::int64_t read_some(int fd, std::uint8_t* into, std::size_t count) override
    {
        const std::int64_t got = files_.read_some(fd, into, count);
        // End of file (0) and errors (below 0) add nothing. Counts run on when a path is opened
        // again, so the sum covers all its opens.
        if (got > 0) read_[names_[fd]] += got;
        return got;
    }
    void close_file(int fd) override { files_.close_file(fd); }
    std::optional<int> last_write_year(const std::string& path) override { return files_.last_write_year(path); }

    // The path must be spelled as the importer opens it, as the lookup compares text; a path
    // without an entry gives 0.
    std::int64_t read_of(const fs::path& path) const
    {
        const auto found = read_.find(path.string());
        return found == read_.end() ? 0 : found->second;
    }

private:
    PosixFileSystem files_;
    std::map<int, std::string> names_;
    std::map<std::string, std::int64_t> read_;
};

// The pixels their headers give are past the budget, so no picture is read
// beyond its header, let alone decoded.
TEST(ImportWork, PicturesPastTheBudgetAreRefusedFromTheirHeaders)
{
    TempDir dir;
    export_fighter(dir);
    forty_large_pictures(dir);
    std::ostringstream out, err;
    CountingFileSystem counting;
    const std::vector<std::string> args{(dir / "FIGHTER.WC1").string(), (dir / "FIGHTER").string(), "--out",
                                        (dir / "NEW.WC1").string()};
    // Called in this process rather than as a child, because the counting file system has to be
    // handed in.
    EXPECT_EQ(run_import(args, ImportStreams{out, err}, counting), IMPORT_FAILED);
    EXPECT_NE(err.str().find("(big_0032.png): the manifest asks for more work than any export"), std::string::npos)
        << err.str();
    // Keeps the check below meaningful: a picture no longer than its header could be read whole
    // and still pass.
    ASSERT_GT(fs::file_size(dir / "FIGHTER" / "big_0000.png"), PICTURE_HEADER_BYTES);
    // Takes in the pictures after the refused row as well, which must not have been read further
    // either.
    for (int i = 0; i < 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big_%04d.png", i);
        EXPECT_LE(counting.read_of(dir / "FIGHTER" / name), static_cast<std::int64_t>(PICTURE_HEADER_BYTES)) << name;
    }
}

struct MemoryCase {
    std::string name;
    // Runs after the needed address space has been measured on the untouched export.
    std::function<void(const TempDir&)> plant;
    std::string err;
};

// Under the least address space a small import needs, and the manifest's
// own bytes and 8 MiB more.
TEST(ImportUnderAMemoryLimit, RefusesWhatDoesNotFitAsOneLine)
{
    // AddressSanitizer reserves a huge range of addresses for its shadow memory, so a limit near
    // the real need cannot work under it.
    if (ADDRESS_SANITIZER) GTEST_SKIP() << NO_ADDRESS_LIMIT_UNDER_ASAN;
    const std::vector<MemoryCase> cases{
        {"a picture of 2048 x 2048 pixels, 16 MiB to decode",
         [](const TempDir& dir) {
             plant_picture(dir, [](const fs::path& at) {
                 PngLayout layout;
                 layout.width = layout.height = 2048;
                 // 2048 x 2048 x 4 is 16,777,216 bytes, twice the 8 MiB of room that the limit
                 // below leaves.
                 layout.rows.assign(std::size_t{2048} * 2048 * 4, 255);
                 write_png(at, layout);
             });
         },
         "glymr-import: FIGHTER.WC1: out of memory; nothing written\n"},
        {"10 MB of nested lists, refused before they take memory",
         [](const TempDir& dir) {
             // The limit below grows by the file's own 10,000,000 bytes. Building 5,000,000 lists
             // would take more than the 8 MiB left even at two bytes a list, so the refusal must
             // come before they are built.
             write_text(dir / "FIGHTER" / "manifest.json", std::string(5'000'000, '[') + std::string(5'000'000, ']'));
         },
         "glymr-import: FIGHTER.WC1: FIGHTER/manifest.json: manifest.json nests lists and objects more than 8 deep; "
         "an export's rows are objects in one list\n"},
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        export_fighter(dir);
        ChildSettings limited;
        // The probe is a dry run, so it leaves the folder unchanged however often it is repeated
        // with other limits.
        const rlim_t enough = least_address_space([&](rlim_t bytes) {
            limited.address_space_limit = bytes;
            return run_program(GLYMR_IMPORT_BINARY, DRY_RUN, dir.path(), limited).exit_status == 0;
        });
        // Without a measured base the limit below would be too small for any import, and an out of
        // memory message would say nothing about the planted file.
        ASSERT_NE(enough, 0u);
        c.plant(dir);
        // Set after planting, because the planted manifest's size counts: 10,000,000 + 8,388,608
        // bytes above the base for the nested lists. rlim_t{8} makes the shift happen in the wide
        // type.
        limited.address_space_limit = enough + fs::file_size(dir / "FIGHTER" / "manifest.json") + (rlim_t{8} << 20);
        const RunResult result = run_program(GLYMR_IMPORT_BINARY, TO_NEW, dir.path(), limited);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(read_file(dir / "FIGHTER.WC1"), fighter().bytes);
        EXPECT_FALSE(fs::exists(dir / "NEW.WC1"));
    }
}

}  // namespace
}  // namespace glymr::testing
