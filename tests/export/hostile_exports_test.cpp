// Crafted files and a broken environment given to the real glymr-export:
// each ends with its clear message and status, every file it leaves is
// complete, none is written through a planted link, and a run cut short by
// a signal or a memory limit leaves the pictures it finished, listed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstring>
#include <map>
#include <set>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "crafted_files.h"
#include "data/directory_fixtures.h"
#include "support/sprite_file_fixtures.h"
#include "export/png_read.h"
#include "render/sprite_record.h"
#include "support/test_support.h"

namespace glymr {
namespace {

using testing::Bytes;
using testing::names_in;
using testing::SpriteRecord;
using testing::TempDir;

// Marks files the exporter has to leave alone; they are compared with it after the run.
const Bytes KEEP = {'k', 'e', 'e', 'p'};

// Writes the lowest byte first: 6404, which is 0x1904, becomes 04 19 00 00. The four bytes must
// already exist, as nothing is appended.
void put_le32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// An SHP file whose `entries` entries all lead to one record declaring
// 4096 x 4096 pixels: 6 KB that once asked for 1600 pictures of 16 M pixels.
Bytes one_record_for_all(std::uint32_t entries)
{
    // The record follows a 4-byte file size and 4 bytes per entry: for 1600 entries it starts at 4
    // + 6400 = 6404.
    const std::uint32_t record = 4 + 4 * entries;
    Bytes bytes(record, 0);
    for (std::uint32_t i = 0; i < entries; ++i) put_le32(bytes, 4 + 4 * i, record);
    // Each side is one more than the sum of its two extents, so 4095 and 0 give 4096. Only one
    // pixel is drawn, which keeps the record tiny whatever size it declares.
    const Bytes sprite = SpriteRecord().extents(4095, 0, 4095, 0).plain_row(0, 0, {7}).terminator().bytes();
    bytes.insert(bytes.end(), sprite.begin(), sprite.end());
    // The size field comes last, since the length is known only after the record is appended.
    put_le32(bytes, 0, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// An SHP file of `count` records of 100 x 100 pixels each.
Bytes hundred_square_sprites(int count)
{
    SpriteTable table;
    // Each record declares 10000 pixels but stores a single one. The tests of --max-pixels count
    // on that figure.
    for (int i = 0; i < count; ++i)
        table.sprites.push_back(SpriteRecord().extents(99, 0, 99, 0).plain_row(0, 0, {7}).terminator().bytes());
    return write_flat_shape_file(table).bytes;
}

// A one-pixel sprite, then one of 100 x 100 random pixels whose PNG needs
// well over 4 KiB.
Bytes small_then_large()
{
    // The fixed seed gives the same picture on each run, so its PNG stays on the same side of the
    // 4 KiB limit.
    std::mt19937 random(3);
    SpriteTable table;
    table.sprites.push_back(SpriteRecord().extents(0, 0, 0, 0).plain_row(0, 0, {3}).terminator().bytes());
    // Random pixels hardly compress, so 10000 of them cannot shrink to 4096 bytes, while the
    // one-pixel picture before them fits easily.
    table.sprites.push_back(testing::random_sprite(random, 100, 100));
    return write_flat_shape_file(table).bytes;
}

const Bytes FIGHTER = testing::fighter_file(5).bytes;  // 7 sprites, a WC1 fighter

// Splits a file into lines without their newline. Bytes after the last newline are dropped, so a
// manifest cut off within its last row comes out one row short and fails the comparison in
// expect_whole_export.
std::vector<std::string> csv_lines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    const Bytes bytes = testing::read_file(path);
    std::string line;
    for (const std::uint8_t byte : bytes) {
        if (byte != '\n') {
            line += static_cast<char>(byte);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

// What an export left in `folder` is whole: no temporary file, every
// picture a PNG that reads to its end, and the manifest naming exactly the
// pictures there. Gives the number of manifest rows.
std::size_t expect_whole_export(const std::filesystem::path& folder)
{
    std::vector<std::string> pictures;
    for (const std::string& name : names_in(folder)) {
        // The exporter's temporary files start with a dot, as in
        // .FIGHTER_0000.png-0123456789ab.tmp, so a name of that form means a write was not
        // finished or cleaned up.
        EXPECT_NE(name[0], '.') << "a temporary file left: " << name;
        if (!name.ends_with(".png")) continue;
        EXPECT_EQ(testing::read_png(folder / name).error, "") << name;
        pictures.push_back(name);
    }
    const std::vector<std::string> lines = csv_lines(folder / "manifest.csv");
    std::vector<std::string> listed;
    // Row 0 is the heading. The picture's name is the text before the first comma.
    for (std::size_t i = 1; i < lines.size(); ++i) listed.push_back(lines[i].substr(0, lines[i].find(',')));
    std::sort(listed.begin(), listed.end());
    // Several rows may name one picture: 1600 entries sharing a record give 1600 rows for
    // ONE_0000.png. std::unique drops only neighbours, hence the sort before it.
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    // The pictures are compared in the order names_in gave them, so this relies on that order
    // being sorted like the list above.
    EXPECT_EQ(listed, pictures);
    const nlohmann::json json = nlohmann::json::parse(testing::read_file(folder / "manifest.json"));
    // Both manifests must have the same number of rows, the CSV having its heading besides.
    EXPECT_EQ(json.size(), lines.size() - 1);
    return json.size();
}

// One run of the exporter: prepare sets the scene, the program runs with the settings, its status
// and whole output are compared, and check then looks at the files left behind.
struct HostileExport {
    std::string description;
    // Lays out the scratch folder (the working folder) and gives the arguments.
    std::function<std::vector<std::string>(const TempDir&)> prepare;
    // Applied to the exporter's process only, so a limit or a full output does not touch the test
    // itself.
    testing::ChildSettings settings;
    int status;
    std::string out;
    std::string err;
    std::function<void(const TempDir&)> check;
};

// The fighter, with links planted for one picture and manifest.csv that
// point at files holding KEEP.
std::vector<std::string> fighter_with_planted_links(const TempDir& dir)
{
    testing::write_file(dir / "FIGHTER.WC1", FIGHTER);
    std::filesystem::create_directory(dir / "FIGHTER");
    for (const std::string victim : {"victim.png", "victim.csv"}) testing::write_file(dir / victim, KEEP);
    // Link targets are read from the link's own folder, so "../victim.png" is the victim in the
    // scratch folder. The second picture is chosen, so that a run which checked only its first
    // file would be caught.
    std::filesystem::create_symlink("../victim.png", dir / "FIGHTER" / "FIGHTER_0001.png");
    std::filesystem::create_symlink("../victim.csv", dir / "FIGHTER" / "manifest.csv");
    return {"FIGHTER.WC1"};
}

// A write through either link would have changed the bytes of its victim.
void expect_victims_kept(const TempDir& dir)
{
    EXPECT_EQ(testing::read_file(dir / "victim.png"), KEEP);
    EXPECT_EQ(testing::read_file(dir / "victim.csv"), KEEP);
}

// The link bears the name of the folder the exporter would make by itself. --force is given to
// show that it lets files be replaced but does not make the exporter follow the link.
std::vector<std::string> fighter_in_linked_folder(const TempDir& dir)
{
    testing::write_file(dir / "FIGHTER.WC1", FIGHTER);
    std::filesystem::create_directory(dir / "elsewhere");
    std::filesystem::create_directory_symlink("elsewhere", dir / "FIGHTER");
    return {"FIGHTER.WC1", "--force"};
}

// A finished export whose every file is then remembered, to be compared
// after a run that should have kept them.
std::vector<std::string> fighter_exported_before(const TempDir& dir)
{
    testing::write_file(dir / "FIGHTER.WC1", FIGHTER);
    // A real export, made without the limits that the case sets for its second run. If it failed
    // there would be nothing to keep, and the case would prove nothing.
    EXPECT_EQ(testing::run_program(GLYMR_EXPORT_BINARY, {"FIGHTER.WC1"}, dir.path()).exit_status, 0);
    // The copy holds the manifests as well as the pictures, so both are compared later.
    std::filesystem::copy(dir / "FIGHTER", dir / "before");
    return {"FIGHTER.WC1", "--force"};
}

// Gives the arguments back unchanged, so that a prepare function can write its file and return
// them in one statement.
std::vector<std::string> write_one(const TempDir& dir, const std::string& name, const Bytes& bytes,
                                   std::vector<std::string> args)
{
    testing::write_file(dir / name, bytes);
    return args;
}

std::vector<HostileExport> hostile_exports()
{
    const auto fighter = [](std::vector<std::string> args) {
        // The arguments are captured by value, because the function is called after this lambda
        // and its parameter are gone.
        return [args](const TempDir& dir) { return write_one(dir, "FIGHTER.WC1", FIGHTER, args); };
    };
    const auto nothing_to_check = [](const TempDir&) {};
    const testing::ChildSettings plain;
    testing::ChildSettings full_output;
    // On Linux each write to /dev/full fails as on a disk without space.
    full_output.output_file = "/dev/full";
    testing::ChildSettings four_kib;
    // In bytes, and equal to "ulimit -f 4" in a shell that counts in KiB. The small picture and
    // the manifests fit under it, the large picture does not.
    four_kib.file_size_limit = 4096;
    testing::ChildSettings hundred_bytes;
    // Too little for even the first picture of the fighter, so the run fails before it has
    // replaced anything.
    hundred_bytes.file_size_limit = 100;
    const std::string fighter_summary = "FIGHTER.WC1: WC1 fighter, 7 pictures in FIGHTER/\n";

    return {
        {"1600 entries listing one record of 16 M pixels",
         [](const TempDir& dir) { return write_one(dir, "ONE.SHP", one_record_for_all(1600), {"ONE.SHP"}); },
         plain, 0, "ONE.SHP: Privateer/Armada SHP, 1 picture in ONE/\n", "",
         [](const TempDir& dir) {
             EXPECT_EQ(names_in(dir / "ONE"),
                       (std::vector<std::string>{"ONE_0000.png", "manifest.csv", "manifest.json"}));
             // The shared record is painted once, yet each of the 1600 entries keeps its own row
             // in the manifests.
             EXPECT_EQ(expect_whole_export(dir / "ONE"), 1600u);
             const std::vector<std::string> lines = csv_lines(dir / "ONE" / "manifest.csv");
             EXPECT_EQ(lines[1600].substr(0, 18), "ONE_0000.png,1599,");
         }},
        {"pictures past the total of pixels",
         [](const TempDir& dir) {
             // Each picture counts 10000 pixels: two make 20000 and fit, a third would make 30000.
             // The three left over are the 30000 pixels named in the message.
             return write_one(dir, "FIVE.SHP", hundred_square_sprites(5), {"FIVE.SHP", "--max-pixels", "25000"});
         },
         plain, 1, "FIVE.SHP: Privateer/Armada SHP, 2 pictures in FIVE/\n",
         "glymr-export: FIVE.SHP: 3 more pictures (30000 pixels) would pass the total of 25000 pixels for one "
         "file; not exported (--max-pixels raises it)\n",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "FIVE"), 2u); }},
        {"pictures past the total of pixels, replacing an earlier export",
         [](const TempDir& dir) {
             testing::write_file(dir / "FIVE.SHP", hundred_square_sprites(5));
             // Leaves five pictures. The second run writes two again and has to remove the other
             // three, or the folder would hold pictures that its manifests do not list.
             EXPECT_EQ(testing::run_program(GLYMR_EXPORT_BINARY, {"FIVE.SHP"}, dir.path()).exit_status, 0);
             return std::vector<std::string>{"FIVE.SHP", "--max-pixels", "25000", "--force"};
         },
         plain, 1, "FIVE.SHP: Privateer/Armada SHP, 2 pictures in FIVE/ (3 pictures of the earlier export removed)\n",
         "glymr-export: FIVE.SHP: 3 more pictures (30000 pixels) would pass the total of 25000 pixels for one "
         "file; not exported (--max-pixels raises it)\n",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "FIVE"), 2u); }},
        {"links planted for a picture and a manifest",
         fighter_with_planted_links, plain, 1, "",
         "glymr-export: FIGHTER.WC1: FIGHTER/FIGHTER_0001.png already exists (and 1 more); nothing written "
         "(--force replaces them)\n",
         [](const TempDir& dir) {
             expect_victims_kept(dir);
             EXPECT_TRUE(std::filesystem::is_symlink(dir / "FIGHTER" / "FIGHTER_0001.png"));
             // Only the two planted links are there: the clash was found before any picture was
             // written, including those whose names were free.
             EXPECT_EQ(names_in(dir / "FIGHTER").size(), 2u);
         }},
        {"links planted for a picture and a manifest, replaced by --force",
         [](const TempDir& dir) {
             std::vector<std::string> args = fighter_with_planted_links(dir);
             args.push_back("--force");
             return args;
         },
         plain, 0, fighter_summary, "",
         [](const TempDir& dir) {
             expect_victims_kept(dir);
             // The link itself has given way to a regular file under its name; together with the
             // kept victims this shows that nothing was written through it.
             EXPECT_FALSE(std::filesystem::is_symlink(dir / "FIGHTER" / "FIGHTER_0001.png"));
             EXPECT_FALSE(std::filesystem::is_symlink(dir / "FIGHTER" / "manifest.csv"));
             EXPECT_EQ(expect_whole_export(dir / "FIGHTER"), 7u);
         }},
        {"a link in place of the folder, even with --force",
         fighter_in_linked_folder, plain, 1, "",
         "glymr-export: FIGHTER.WC1: FIGHTER is a symbolic link; not followed (--out names a folder to use "
         "instead)\n",
         [](const TempDir& dir) { EXPECT_TRUE(names_in(dir / "elsewhere").empty()); }},
        {"--out naming a link the user chose",
         [](const TempDir& dir) {
             std::filesystem::create_directory(dir / "elsewhere");
             // Unlike a link found in place of the default folder, one named with --out is
             // followed, and the pictures arrive in its target.
             std::filesystem::create_directory_symlink("elsewhere", dir / "chosen");
             return write_one(dir, "FIGHTER.WC1", FIGHTER, {"FIGHTER.WC1", "--out", "chosen"});
         },
         plain, 0, "FIGHTER.WC1: WC1 fighter, 7 pictures in chosen/\n", "",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "elsewhere"), 7u); }},
        {"a file size limit (ulimit -f 4)",
         [](const TempDir& dir) { return write_one(dir, "TWO.SHP", small_then_large(), {"TWO.SHP"}); },
         four_kib, 1, "TWO.SHP: Privateer/Armada SHP, 1 picture in TWO/\n",
         "glymr-export: TWO.SHP: cannot write TWO/TWO_0001.png: File too large; stopped after 1 of 2 pictures\n",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "TWO"), 1u); }},
        {"--force where no picture fits any more keeps the old ones",
         fighter_exported_before, hundred_bytes, 1, "FIGHTER.WC1: WC1 fighter, 0 pictures in FIGHTER/\n",
         "glymr-export: FIGHTER.WC1: cannot write FIGHTER/FIGHTER_0000.png: File too large; stopped after 0 of 7 "
         "pictures\n",
         [](const TempDir& dir) {
             // Each old file must still have its old bytes, manifests included, since no new
             // picture took the place of an old one.
             for (const std::string& name : names_in(dir / "before"))
                 EXPECT_EQ(testing::read_file(dir / "FIGHTER" / name), testing::read_file(dir / "before" / name))
                     << name;
             // The same names as before: nothing lost, and no temporary file left from the failed
             // write.
             EXPECT_EQ(names_in(dir / "FIGHTER"), names_in(dir / "before"));
         }},
        {"a folder that takes no files, not even from root",
         fighter({"FIGHTER.WC1", "--out", "/sys"}), plain, 1, "FIGHTER.WC1: WC1 fighter, 0 pictures in /sys/\n",
         "glymr-export: FIGHTER.WC1: cannot create /sys/FIGHTER_0000.png: Permission denied; stopped after 0 of 7 "
         "pictures\n",
         nothing_to_check},
        {"a 3 GiB file after a good one",
         [](const TempDir& dir) {
             // Sparse: next to nothing on the disk.
             testing::write_file(dir / "BIG.WC1", {});
             // 3 GiB is 3221225472 bytes. The LL matters, as 3 << 30 does not fit in a 32-bit int.
             EXPECT_EQ(truncate((dir / "BIG.WC1").c_str(), 3LL << 30), 0);
             return write_one(dir, "FIGHTER.WC1", FIGHTER, {"FIGHTER.WC1", "BIG.WC1"});
         },
         plain, 1, fighter_summary + "1 file exported, 7 pictures; 1 file failed\n",
         "glymr-export: BIG.WC1: File too large\n",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "FIGHTER"), 7u); }},
        {"a name that is not UTF-8",
         [](const TempDir& dir) { return write_one(dir, "N\xFF.SHP", hundred_square_sprites(1), {"N\xFF.SHP"}); },
         plain, 0, "N\xFF.SHP: Privateer/Armada SHP, 1 picture in N\xFF/\n", "",
         [](const TempDir& dir) {
             EXPECT_EQ(expect_whole_export(dir / "N\xFF"), 1u);
             const nlohmann::json json = nlohmann::json::parse(testing::read_file(dir / "N\xFF" / "manifest.json"));
             // JSON text must be UTF-8, in which a lone byte FF is not valid. The manifest gives
             // it as the character U+00FF, whose UTF-8 form is C3 BF.
             EXPECT_EQ(json.at(0).at("picture").get<std::string>(), "N\xC3\xBF_0000.png");
             // The CSV keeps the byte as it is in the file name: N, FF and the nine characters of
             // "_0000.png" make the 11 compared.
             EXPECT_EQ(csv_lines(dir / "N\xFF" / "manifest.csv").at(1).substr(0, 11), "N\xFF_0000.png");
         }},
        {"a name without an extension",
         [](const TempDir& dir) { return write_one(dir, "NOEXT", FIGHTER, {"NOEXT"}); },
         plain, 0, "NOEXT: WC1 fighter, 7 pictures in NOEXT.sprites/\n", "",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "NOEXT.sprites"), 7u); }},
        {"standard output on a full disk", fighter({"FIGHTER.WC1"}), full_output, 1, "",
         "glymr-export: cannot write to standard output\n",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "FIGHTER"), 7u); }},
        {"--help on a full disk", fighter({"--help"}), full_output, 1, "",
         "glymr-export: cannot write to standard output\n", nothing_to_check},
        // Read literally, the next four take minutes to hours.
        {"1600 records sharing 1 MiB of rows",
         [](const TempDir& dir) {
             // The rows take 1 << 20 bytes, and the walk is expected to stop after 25165824, which
             // is 24 times as many. The 12 pictures finished by then are kept, and the status is 1
             // because later ones are left out.
             return write_one(dir, "STREAM.SHP", records_sharing_one_row_stream(1 << 20), {"STREAM.SHP"});
         },
         plain, 1, "STREAM.SHP: Privateer/Armada SHP, 12 pictures in STREAM/\n",
         "glymr-export: STREAM.SHP: Record walks stopped after 25165824 bytes walked, at offset 6476 after 12 records: the "
         "file's records overlap; later ones are not exported.\n",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "STREAM"), 12u); }},
        {"64 KiB of chunks sharing one chain of tables",
         [](const TempDir& dir) {
             // The expected message depends on the size of the file, so the same builder is called
             // again below to get it. Finding no sprites is only a warning, hence status 0.
             return write_one(dir, "CHAIN.IFF", chunks_sharing_one_chain(64 << 10), {"CHAIN.IFF"});
         },
         plain, 0, "CHAIN.IFF: Privateer/Armada IFF, 0 pictures in CHAIN/\n",
         "glymr-export: CHAIN.IFF: " + testing::walks_stopped_message(chunks_sharing_one_chain(64 << 10).size()) +
             "\nglymr-export: warning: CHAIN.IFF: no sprites found in this Privateer/Armada IFF file\n",
         nothing_to_check},
        {"1 MiB of entries all leading to one sub-file",
         [](const TempDir& dir) {
             return write_one(dir, "SHARED.WC1", sub_file_shared_by_every_entry(1 << 20), {"SHARED.WC1"});
         },
         plain, 0, "SHARED.WC1: WC1 fighter, 0 pictures in SHARED/\n",
         "glymr-export: SHARED.WC1: " + testing::walks_stopped_message(sub_file_shared_by_every_entry(1 << 20).size()) +
             "\nglymr-export: warning: SHARED.WC1: no sprites found in this WC1 fighter file\n",
         nothing_to_check},
        {"--scan of 1 MiB of rows that look right from every start",
         [](const TempDir& dir) {
             // Nothing is found although the rows look right, so the run ends with a warning and
             // status 0. What matters is that it ends before the time limit of run_program.
             return write_one(dir, "ROWS.DAT", rows_plausible_from_every_start(1 << 20), {"--scan", "ROWS.DAT"});
         },
         plain, 0, "ROWS.DAT: unrecognised, 0 pictures in ROWS/ (0 found by scan)\n",
         "glymr-export: warning: ROWS.DAT: not recognised as any kind of data file (\"You sure this is a WC1/2/Priv "
         "graphics file?\"); no sprites found\n",
         nothing_to_check},
        {"a file in a folder whose name says SHP",
         [](const TempDir& dir) {
             // The kind must come from the file's own name and contents. Looking for an extension
             // anywhere in the path would find the folder's .shp.
             std::filesystem::create_directory(dir / "x.shp");
             return write_one(dir, "x.shp/FIGHTER.WC1", FIGHTER, {"--out", "c", "x.shp/FIGHTER.WC1"});
         },
         plain, 0, "x.shp/FIGHTER.WC1: WC1 fighter, 7 pictures in c/\n", "",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "c"), 7u); }},
        {"a folder of the file's name, in other letters, beside it",
         [](const TempDir& dir) {
             // The argument matches neither name letter for letter. The folder has to be passed
             // over and Fighter.wc1 found, while the output folder takes the spelling of the
             // argument.
             std::filesystem::create_directory(dir / "FIGHTER.WC1");
             return write_one(dir, "Fighter.wc1", FIGHTER, {"fighter.wc1"});
         },
         plain, 0, "fighter.wc1: WC1 fighter, 7 pictures in fighter/\n", "",
         [](const TempDir& dir) { EXPECT_EQ(expect_whole_export(dir / "fighter"), 7u); }},
        {"temporary files that a killed export left, and another program's",
         [](const TempDir& dir) {
             std::filesystem::create_directory(dir / "FIGHTER");
             // The first two names are built from files this export writes, so they count as its
             // leftovers. No export of the fighter writes notes.txt, so the third must stay.
             for (const std::string name : {".FIGHTER_0000.png-0123456789ab.tmp", ".manifest.json-0123456789ab.tmp",
                                            ".notes.txt-0123456789ab.tmp"})
                 testing::write_file(dir / "FIGHTER" / name, KEEP);
             return write_one(dir, "FIGHTER.WC1", FIGHTER, {"FIGHTER.WC1"});
         },
         plain, 0, fighter_summary,
         "glymr-export: warning: FIGHTER.WC1: removed 2 temporary files that a killed run left in FIGHTER: "
         ".FIGHTER_0000.png-0123456789ab.tmp, .manifest.json-0123456789ab.tmp\n",
         [](const TempDir& dir) {
             EXPECT_EQ(testing::read_file(dir / "FIGHTER" / ".notes.txt-0123456789ab.tmp"), KEEP);
             // Taken away only now that it is known to have been kept, because expect_whole_export
             // fails on any name starting with a dot.
             std::filesystem::remove(dir / "FIGHTER" / ".notes.txt-0123456789ab.tmp");
             EXPECT_EQ(expect_whole_export(dir / "FIGHTER"), 7u);
         }},
    };
}

TEST(HostileExports, EndWithTheirMessageAndStatusLeavingWholeFilesOnly)
{
    for (const HostileExport& hostile : hostile_exports()) {
        SCOPED_TRACE(hostile.description);
        // A new folder for each case, so that no case sees the files of another. It lives until
        // check has run.
        TempDir dir;
        // Must come before the run: besides giving the arguments it creates the files, and it may
        // run the exporter once itself.
        const std::vector<std::string> args = hostile.prepare(dir);
        const testing::RunResult result =
            testing::run_program(GLYMR_EXPORT_BINARY, args, dir.path(), hostile.settings);
        // Checked on its own, so that a run that hangs is told apart from one that ends with the
        // wrong status.
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_status, hostile.status);
        EXPECT_EQ(result.out, hostile.out);
        EXPECT_EQ(result.err, hostile.err);
        hostile.check(dir);
    }
}

// 1600 records of 256 x 128 pixels, one colour each: small to store, and
// at scale 4 long enough to write that a run can be stopped halfway.
Bytes many_wide_sprites()
{
    SpriteTable table;
    for (int i = 0; i < 1600; ++i) {
        IndexedPicture picture = blank_picture(256, 128);
        // Gives colours 1 to 250 and then starts over: sprite 249 gets 250, sprite 250 gets 1.
        // Colour 0 is never used.
        std::fill(picture.pixels.begin(), picture.pixels.end(), static_cast<std::uint8_t>(1 + i % 250));
        // Marks all pixels as drawn, so that each picture is filled from edge to edge.
        std::fill(picture.drawn.begin(), picture.drawn.end(), true);
        table.sprites.push_back(encode_sprite(picture, 128, 64));
    }
    return write_flat_shape_file(table).bytes;
}

// At scale 4 a picture is 1024 x 512 pixels, and 1600 of them make 838860800. The limit lies far
// above that even if scaled pixels are counted, so only a signal ends the run early.
const std::vector<std::string> MANY_AT_SCALE_4 = {"MANY.SHP", "--scale", "4", "--max-pixels", "1000000000000"};

// The exporter on many_wide_sprites() in `dir`, held still (SIGSTOP) once
// its first picture is in place, so that whatever is done to it then meets
// it with most of its work ahead; SIGCONT lets it go on.
struct HeldExport {
    // The folder must already hold MANY.SHP, as the exporter starts at once. On return it is
    // stopped, and the caller has to send SIGCONT before waiting for it to finish.
    explicit HeldExport(const TempDir& dir, const std::vector<std::string>& args = MANY_AT_SCALE_4)
        : exporter(GLYMR_EXPORT_BINARY, args, dir.path())
    {
        // Before its handler is in place, SIGTERM would simply kill the exporter, and no manifests
        // would be written.
        EXPECT_TRUE(testing::wait_until_handled(exporter.pid(), SIGTERM)) << "the exporter ended early";
        // Bounds the wait if the first picture never appears; the checks of the test then fail
        // instead of the loop running for ever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(dir / "MANY" / "MANY_0000.png") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // SIGSTOP cannot be caught or ignored, so the exporter stops without running any code of
        // its own.
        kill(exporter.pid(), SIGSTOP);
    }

    testing::Spawned exporter;
};

TEST(HostileExports, AStopSignalEndsTheRunBetweenPicturesWithTheManifestsOfThoseWritten)
{
    const Bytes many = many_wide_sprites();
    // The statuses follow the shell's custom of 128 plus the signal's number: 128 + 2 = 130 for
    // SIGINT, 128 + 15 = 143 for SIGTERM.
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        testing::write_file(dir / "MANY.SHP", many);
        HeldExport held(dir);
        // Sent while the process is stopped, the signal stays pending and is delivered when
        // SIGCONT wakes it. In the other order the exporter could write more pictures in between,
        // or even finish.
        kill(held.exporter.pid(), signal);
        kill(held.exporter.pid(), SIGCONT);
        const testing::RunResult result = held.exporter.finish(60);
        EXPECT_EQ(result.exit_status, status) << result.err;
        // Also checks that the manifests name exactly the pictures that are there, so the number
        // can be trusted in the message below.
        const std::size_t written = expect_whole_export(dir / "MANY");
        EXPECT_GT(written, 0u);
        // Neither none nor all: the run was stopped partway, which is what this test is about.
        EXPECT_LT(written, 1600u);
        EXPECT_EQ(result.err, "glymr-export: MANY.SHP: interrupted after " + std::to_string(written) +
                                  " of 1600 pictures; the manifests list those written\n");
    }
}

// Over an earlier export at scale 1, Ctrl+C midway leaves every earlier
// picture not yet written again as it was.
TEST(HostileExports, CtrlCDuringForceRemovesNoEarlierPicture)
{
    TempDir dir;
    testing::write_file(dir / "MANY.SHP", many_wide_sprites());
    ASSERT_EQ(testing::run_program(GLYMR_EXPORT_BINARY, {"MANY.SHP"}, dir.path()).exit_status, 0);
    // Its first picture is gone, so that the held run is held once it wrote that one again.
    std::filesystem::remove(dir / "MANY" / "MANY_0000.png");
    // Taken after the removal, so picture 0 is not in it. Had that picture stayed, HeldExport
    // would have seen the old one and stopped the run before it wrote anything.
    std::map<std::string, Bytes> earlier;
    for (const std::string& name : names_in(dir / "MANY")) earlier[name] = testing::read_file(dir / "MANY" / name);

    std::vector<std::string> args = MANY_AT_SCALE_4;
    args.push_back("--force");
    // --force is needed here, since 1599 pictures and the manifests of the first export are still
    // in the folder.
    HeldExport held(dir, args);
    kill(held.exporter.pid(), SIGINT);
    kill(held.exporter.pid(), SIGCONT);
    const testing::RunResult result = held.exporter.finish(60);
    EXPECT_EQ(result.exit_status, 130) << result.err;

    // expect_whole_export does not fit here: the folder rightly holds earlier pictures that the
    // new manifests do not list.
    const nlohmann::json listed = nlohmann::json::parse(testing::read_file(dir / "MANY" / "manifest.json"));
    EXPECT_GT(listed.size(), 0u);
    EXPECT_LT(listed.size(), 1600u);
    EXPECT_EQ(result.err, "glymr-export: MANY.SHP: interrupted after " + std::to_string(listed.size()) +
                              " of 1600 pictures; the manifests list those written\n");
    // All 1600 pictures and the manifests, no temporary file: those listed
    // are new, the others the earlier ones.
    EXPECT_EQ(names_in(dir / "MANY").size(), 1602u);
    std::set<std::string> rewritten;
    for (const nlohmann::json& row : listed) rewritten.insert(row.at("picture").get<std::string>());
    for (const auto& [name, bytes] : earlier) {
        // The manifests are written anew for the interrupted run, so they are not expected to
        // match the earlier ones.
        if (!name.ends_with(".png")) continue;
        // A picture has its old bytes exactly when it is not listed. This works because the new
        // ones are at scale 4 and the old ones at scale 1, so a rewritten picture cannot come out
        // the same.
        EXPECT_EQ(testing::read_file(dir / "MANY" / name) == bytes, !rewritten.contains(name)) << name;
    }
}

// The pictures go on into the folder that was opened, wherever it is moved;
// the link taking its name gets nothing, and the manifests, written by the
// folder's name, are refused.
TEST(HostileExports, ALinkTakingThePlaceOfTheFolderMidwayGetsNothing)
{
    TempDir dir;
    testing::write_file(dir / "MANY.SHP", many_wide_sprites());
    std::filesystem::create_directory(dir / "elsewhere");
    HeldExport held(dir);
    // Done while the exporter is stopped, so the change falls between two of its steps. A folder
    // already open stays the same folder when it is renamed.
    std::filesystem::rename(dir / "MANY", dir / "moved");
    std::filesystem::create_directory_symlink("elsewhere", dir / "MANY");
    kill(held.exporter.pid(), SIGCONT);
    const testing::RunResult result = held.exporter.finish(60);
    // All the pictures were written, yet the run counts as failed because its manifests could not
    // be.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err,
              "glymr-export: cannot create MANY/manifest.json: Not a directory\n"
              "glymr-export: cannot create MANY/manifest.csv: Not a directory\n");
    // Only the 1600 pictures; the two manifests would have made it 1602.
    EXPECT_EQ(names_in(dir / "moved").size(), 1600u);
    EXPECT_TRUE(names_in(dir / "elsewhere").empty());
}

TEST(HostileExports, RunningOutOfMemoryFailsOneFileAndTheNextIsExported)
{
    // AddressSanitizer reserves a vast range of addresses for itself, so a limit on address space
    // would stop the program from starting.
    if (testing::ADDRESS_SANITIZER) GTEST_SKIP() << testing::NO_ADDRESS_LIMIT_UNDER_ASAN;
    TempDir dir;
    testing::write_file(dir / "SMALL.SHP", hundred_square_sprites(1));
    // A small picture, then one of 16 M pixels, which takes 32 MiB to paint.
    SpriteTable huge;
    // The small picture comes first, so that a folder and a finished picture already exist when
    // memory runs out and their removal can be seen.
    huge.sprites.push_back(SpriteRecord().extents(0, 0, 0, 0).plain_row(0, 0, {3}).terminator().bytes());
    huge.sprites.push_back(SpriteRecord().extents(4095, 0, 4095, 0).plain_row(0, 0, {7}).terminator().bytes());
    testing::write_file(dir / "HUGE.SHP", write_flat_shape_file(huge).bytes);

    // The least address space under which the small file alone exports.
    testing::ChildSettings limited;
    // Tries limits by running the real program, as the least amount differs between systems and
    // builds. The function sets limited itself, so afterwards it holds whichever value was tried
    // last.
    const rlim_t enough = testing::least_address_space([&](rlim_t bytes) {
        limited.address_space_limit = bytes;
        // A folder for each limit tried: without --force, a second export into the same one would
        // be refused for its existing files and look like a lack of memory.
        const std::string probe = "probe" + std::to_string(bytes);
        return testing::run_program(GLYMR_EXPORT_BINARY, {"SMALL.SHP", "--out", probe}, dir.path(), limited)
                   .exit_status == 0;
    });
    // 0 means that no limit was found under which the small file exports, and the rest would then
    // prove nothing.
    ASSERT_NE(enough, 0u);

    // Replaces the value left by the search. 8 MiB to spare is room for the small file, but far
    // less than the 32 MiB for painting 4096 x 4096 pixels at 2 bytes each.
    limited.address_space_limit = enough + (rlim_t{8} << 20);
    // The huge file goes first, so that SMALL.SHP is exported by a process that has already run
    // out of memory once.
    const testing::RunResult result =
        testing::run_program(GLYMR_EXPORT_BINARY, {"HUGE.SHP", "SMALL.SHP"}, dir.path(), limited);
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "glymr-export: HUGE.SHP: out of memory; not exported, the pictures written removed\n");
    EXPECT_EQ(result.out, "SMALL.SHP: Privateer/Armada SHP, 1 picture in SMALL/\n"
                          "1 file exported, 1 picture; 1 file failed\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "HUGE")) << "the folder made for it is gone with its pictures";
    EXPECT_EQ(expect_whole_export(dir / "SMALL"), 1u);
}

}  // namespace
}  // namespace glymr
