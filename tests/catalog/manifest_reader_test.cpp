/*
 * Feeds manifest texts to read_manifest and checks the message it returns, or the number of rows
 * when there is none. The texts are put together from row, which gives one good row that a case
 * can spoil in a single place. Beyond the fields themselves, the cases cover limits on size and
 * nesting and which message wins when a text has several problems.
 */
#include "catalog/manifest_reader.h"

#include <gtest/gtest.h>

namespace glymr {
namespace {

// A row as the exporter writes it, its picture the JSON value `picture`,
// with `more` members after its own (a later one takes an earlier one's place).
std::string row(const std::string& picture = R"("A_0000.png")", const std::string& more = "")
{
    // The numbers agree with each other: 46 + 39 + 1 = 86 wide and 27 + 15 + 1 = 43 high, with the
    // origin at (46, 27). `more` goes in right after the last member, so it has to begin with a
    // comma.
    return R"({"picture": )" + picture +
           R"(, "index": 0, "offset": 84, "end": 1028, "right": 39, "left": 46, "top": 27, "bottom": 15, )"
           R"("origin_x": 46, "origin_y": 27, "width": 86, "height": 43, "rows": 75, "ended": "normal", )"
           R"("source": "directory", "palette": "WC1", "background": null)" +
           more + "}";
}

struct ManifestText {
    const char* what;
    std::string text;
    std::string problem;
    std::size_t rows = 0;  // read when there is no problem
};

const std::string DEEP =
    "manifest.json nests lists and objects more than 8 deep; an export's rows are objects in one list";

// The list and the row object are two levels, so six brackets in "notes" make 8 and pass while
// seven make 9. A bad first row does not hide trouble further on: nesting that is too deep, or
// text that is cut short, is reported instead. The escape character in a name comes out as '?',
// which keeps terminal control codes out of the message. "[]" is 2 bytes, so padding it with the
// limit less 2 spaces gives exactly the limit.
TEST(ManifestReader, ReadsRowsAndRefusesWhatIsNoManifest)
{
    const std::vector<ManifestText> cases = {
        {"two rows", "[" + row() + ",\n" + row(R"("A_0001.png")") + "]", "", 2},
        {"no rows", "[]", "", 0},
        {"an object", "{}", "manifest.json is not a list of rows"},
        {"a number", "5", "manifest.json is not a list of rows"},
        {"a row that is a number", "[1]", "manifest row 1 is not an object"},
        {"a row that is a list holding a row", "[[" + row() + "]]", "manifest row 1 is not an object"},
        {"a picture that is a list in the second row", "[" + row() + "," + row(R"(["B.png"])") + "]",
         "manifest row 2: \"picture\" is not a file name"},
        {"a background that is a list", "[" + row(R"("A_0000.png")", R"(, "background": [])") + "]",
         "manifest row 1 (A_0000.png): \"background\" is missing or out of range"},
        {"a field of its own 8 deep in all", "[" + row(R"("A_0000.png")", R"(, "notes": [[[[[[1]]]]]])") + "]", "", 1},
        {"a field of its own 9 deep in all", "[" + row(R"("A_0000.png")", R"(, "notes": [[[[[[[1]]]]]]])") + "]", DEEP},
        {"too deep after a row refused", "[1, [[[[[[[[[]]]]]]]]]]", DEEP},
        {"cut short after a row refused", "[1, ", "manifest.json is not JSON"},
        {"a name with escape sequences", "[" + row(R"("\u001b[31m.png")", R"(, "source": "sauce")") + "]",
         "manifest row 1 (?[31m.png): \"source\" is neither \"directory\" nor \"scan\""},
        {"one byte too many", "[]" + std::string(MAX_MANIFEST_BYTES - 1, ' '),
         "manifest.json is larger than 33554432 bytes, more than any export writes"},
        {"as large as may be", "[]" + std::string(MAX_MANIFEST_BYTES - 2, ' '), "", 0},
    };
    for (const ManifestText& c : cases) {
        std::vector<ManifestEntry> entries;
        EXPECT_EQ(read_manifest(c.text, entries), c.problem) << c.what;
        // What `entries` holds after a refusal is left open, so the count is compared for accepted
        // texts alone.
        if (c.problem.empty()) {
            EXPECT_EQ(entries.size(), c.rows) << c.what;
        }
    }
}

}  // namespace
}  // namespace glymr
