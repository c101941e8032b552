/*
 * Checks the CSV and JSON that the manifest writer produces from the same rows, character for
 * character, and that unusual file names survive in both. The rows come from two_rows: one listed
 * in the directory with its data file known, one found by a scan with a name that needs quoting.
 */
#include "catalog/manifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace glymr {
namespace {

std::vector<ManifestRow> two_rows()
{
    ManifestRow listed;
    listed.picture = "THRUST_0000.png";
    listed.index = 0;
    listed.offset = 24;
    // Right, left, top and bottom, in the order of the columns. Drawn columns -1 to 2 make 4 and
    // rows -1 to 0 make 2, so at scale 3 the picture is 12 x 6 with its origin at (3, 3).
    listed.layout.header = {2, 1, 1, 0};
    listed.layout.end = {true, 54};
    listed.layout.rows = 2;
    listed.layout.min_x = -1;
    listed.layout.max_x = 2;
    listed.layout.min_y = -1;
    listed.layout.max_y = 0;
    listed.scale = 3;
    listed.palette = "WC1";
    listed.data = DataIdentity{"FIGHTER.WC1", 6512, 0x1c291ca3};

    // Copied before the changes, so the layout, scale and palette stay the same and the two rows
    // differ in just what is set below.
    ManifestRow found = listed;
    found.data.reset();
    found.picture = "A \"quoted\", name.png";
    found.index = -1;
    found.offset = 54;
    found.layout.end = {false, 60};
    found.source = RecordSource::scan;
    found.background = 7;
    return {listed, found};
}

TEST(Manifest, CsvHasOneRowPerPictureWithScaledPlacesAndNoIndexForScanFinds)
{
    // The header fields and offsets stay unscaled, unlike origin, width and height. An index of
    // -1, an unset background and missing data identity leave their fields empty, and a quote
    // inside a quoted name is doubled.
    EXPECT_EQ(manifest_csv(two_rows()),
              "picture,index,offset,end,right,left,top,bottom,origin_x,origin_y,width,height,rows,ended,source,palette,"
              "background,data_file,data_bytes,data_crc32\n"
              "THRUST_0000.png,0,24,54,2,1,1,0,3,3,12,6,2,normal,directory,WC1,,FIGHTER.WC1,6512,1c291ca3\n"
              "\"A \"\"quoted\"\", name.png\",,54,60,2,1,1,0,3,3,12,6,2,cut,scan,WC1,7,,,\n");
}

// Values that the CSV leaves empty are null here, and the checksum is a string because JSON has no
// hexadecimal numbers.
TEST(Manifest, JsonHasTheSameColumns)
{
    EXPECT_EQ(
        manifest_json(two_rows()),
        "[\n"
        "  {\"picture\": \"THRUST_0000.png\", \"index\": 0, \"offset\": 24, \"end\": 54, \"right\": 2, "
        "\"left\": 1, \"top\": 1, \"bottom\": 0, \"origin_x\": 3, \"origin_y\": 3, \"width\": 12, "
        "\"height\": 6, \"rows\": 2, \"ended\": \"normal\", \"source\": \"directory\", \"palette\": \"WC1\", "
        "\"background\": null, \"data_file\": \"FIGHTER.WC1\", \"data_bytes\": 6512, \"data_crc32\": \"1c291ca3\"},\n"
        "  {\"picture\": \"A \\\"quoted\\\", name.png\", \"index\": null, \"offset\": 54, \"end\": 60, "
        "\"right\": 2, \"left\": 1, \"top\": 1, \"bottom\": 0, \"origin_x\": 3, \"origin_y\": 3, \"width\": 12, "
        "\"height\": 6, \"rows\": 2, \"ended\": \"cut\", \"source\": \"scan\", \"palette\": \"WC1\", "
        "\"background\": 7, \"data_file\": null, \"data_bytes\": null, \"data_crc32\": null}\n"
        "]\n");
}

// The byte FF, for instance, is read as U+00FF and comes back as C3 BF. The literal "a\x80" "b" is
// split because a hex escape would otherwise take the b as one more digit.
TEST(Manifest, AnyNameGivesValidJsonAndTheCsvKeepsItsBytes)
{
    // Valid UTF-8 (two, three and four bytes) stays as it is; every byte of
    // a broken or forbidden sequence is read as Latin-1.
    struct Name {
        std::string bytes;
        std::string read_back;  // as UTF-8, after parsing the JSON
    } names[] = {
        {"plain.png", "plain.png"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80.png", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x80.png"},
        {"\xFF.png", "\xC3\xBF.png"},
        {"a\x80" "b", "a\xC2\x80" "b"},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},              // an overlong '/'
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // past U+10FFFF
        {"cut \xE2\x82", "cut \xC3\xA2\xC2\x82"},
        {"tab\t\"q\"", "tab\t\"q\""},
    };
    for (const Name& name : names) {
        SCOPED_TRACE(name.bytes);
        std::vector<ManifestRow> rows = two_rows();
        rows[0].picture = name.bytes;
        // The parser throws on text that is not valid UTF-8, so a byte let through unchanged would
        // fail the test here.
        const nlohmann::json parsed = nlohmann::json::parse(manifest_json(rows));
        EXPECT_EQ(parsed.at(0).at("picture").get<std::string>(), name.read_back);
        // Shows that the row after the odd name is still intact.
        EXPECT_EQ(parsed.at(1).at("offset").get<int>(), 54);
        // The CSV keeps the name's bytes (quoting aside, tested above).
        if (name.bytes.find('"') == std::string::npos) {
            // Searching with the line break before and the comma after proves that the name is the
            // whole first field, without quotes or changed bytes.
            EXPECT_NE(manifest_csv(rows).find("\n" + name.bytes + ","), std::string::npos);
        }
    }
}

TEST(Manifest, EmptyExportStillHasItsHeader)
{
    EXPECT_EQ(manifest_json({}), "[]\n");
    // The first line break is also the last character, so the text is a single header line.
    EXPECT_EQ(manifest_csv({}).find('\n'), manifest_csv({}).size() - 1);
}

}  // namespace
}  // namespace glymr
