/*
 * Pins the exact text of the export manifest in its CSV and JSON forms. Both writers get the same
 * rows from two_rows(), so a column added, renamed or moved must be changed in both expected
 * strings. An empty list is checked too.
 */
#include "export/manifest.h"

#include <gtest/gtest.h>

namespace glymr {
namespace {

std::vector<ManifestRow> two_rows()
{
    ManifestRow listed;
    listed.picture = "THRUST_0000.png";
    listed.index = 0;
    listed.offset = 24;
    listed.layout.header = {2, 1, 1, 0};
    listed.layout.end = {true, 54};
    listed.layout.rows = 2;
    // The extents are inclusive: x from -1 to 2 is 4 pixels, which at scale 3 gives width 12, and
    // y from -1 to 0 gives height 6. The origin lies 1 pixel in, so origin_x and origin_y are 3,
    // while right, left, top and bottom are written unscaled.
    listed.layout.min_x = -1;
    listed.layout.max_x = 2;
    listed.layout.min_y = -1;
    listed.layout.max_y = 0;
    listed.scale = 3;

    ManifestRow found = listed;
    // Quotes and a comma in one name exercise both escapes: CSV wraps the field and doubles its
    // quotes, JSON puts a backslash before each.
    found.picture = "A \"quoted\", name.png";
    // A negative index means no directory entry; it becomes an empty CSV field and a JSON null.
    found.index = -1;
    found.offset = 54;
    found.layout.end = {false, 60};
    found.source = RecordSource::scan;
    return {listed, found};
}

TEST(Manifest, CsvHasOneRowPerPictureWithScaledPlacesAndNoIndexForScanFinds)
{
    EXPECT_EQ(manifest_csv(two_rows()),
              "picture,index,offset,end,right,left,top,bottom,origin_x,origin_y,width,height,rows,ended,source\n"
              "THRUST_0000.png,0,24,54,2,1,1,0,3,3,12,6,2,normal,directory\n"
              "\"A \"\"quoted\"\", name.png\",,54,60,2,1,1,0,3,3,12,6,2,cut,scan\n");
}

TEST(Manifest, JsonHasTheSameColumns)
{
    EXPECT_EQ(manifest_json(two_rows()),
              "[\n"
              "  {\"picture\": \"THRUST_0000.png\", \"index\": 0, \"offset\": 24, \"end\": 54, \"right\": 2, "
              "\"left\": 1, \"top\": 1, \"bottom\": 0, \"origin_x\": 3, \"origin_y\": 3, \"width\": 12, "
              "\"height\": 6, \"rows\": 2, \"ended\": \"normal\", \"source\": \"directory\"},\n"
              "  {\"picture\": \"A \\\"quoted\\\", name.png\", \"index\": null, \"offset\": 54, \"end\": 60, "
              "\"right\": 2, \"left\": 1, \"top\": 1, \"bottom\": 0, \"origin_x\": 3, \"origin_y\": 3, \"width\": 12, "
              "\"height\": 6, \"rows\": 2, \"ended\": \"cut\", \"source\": \"scan\"}\n"
              "]\n");
}

TEST(Manifest, EmptyExportStillHasItsHeader)
{
    EXPECT_EQ(manifest_json({}), "[]\n");
    // The first newline is also the last character, so the text is one terminated header line.
    EXPECT_EQ(manifest_csv({}).find('\n'), manifest_csv({}).size() - 1);
}

}  // namespace
}  // namespace glymr
