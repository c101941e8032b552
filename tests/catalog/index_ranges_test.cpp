// Directory entries as --gif lists them.
#include "catalog/index_ranges.h"

#include <gtest/gtest.h>

namespace glymr {
namespace {

// When `problem` is not empty, `indices` must be empty too: a refused list leaves no entries
// behind.
struct RangesCase {
    std::string text;
    std::int32_t count;  // entries of the directory
    std::string problem;
    std::vector<std::int32_t> indices;
};

// The quotes make an empty text visible in a failure message.
void PrintTo(const RangesCase& c, std::ostream* out) { *out << "'" << c.text << "' of " << c.count; }

class IndexRanges : public ::testing::TestWithParam<RangesCase> {};

TEST_P(IndexRanges, ListTheEntriesInTheOrderGivenOrSayWhatIsWrong)
{
    std::vector<IndexRange> ranges;
    std::string problem = parse_index_ranges(GetParam().text, ranges);
    std::vector<std::int32_t> indices;
    // Parsing looks at the text alone; the directory's size comes in here. A text that did not
    // parse is not expanded, so its first message is the one compared.
    if (problem.empty()) problem = expand_index_ranges(ranges, GetParam().count, indices);
    EXPECT_EQ(problem, GetParam().problem);
    EXPECT_EQ(indices, GetParam().indices);
}

// "5-3,0" counts down, giving 5, 4, 3 and then 0. Entry 5 of 5 is refused because indices end at
// 4. The value 2147483647 still fits 32 bits and is refused for the directory's size, whereas
// 99999999999 does not fit and is refused as text. These texts hold characters that test names may
// not have, so the cases go by number.
INSTANTIATE_TEST_SUITE_P(
    Lists, IndexRanges,
    ::testing::Values(
        RangesCase{"0-3,7", 8, "", {0, 1, 2, 3, 7}},
        RangesCase{"5-3,0", 8, "", {5, 4, 3, 0}},
        RangesCase{"4", 5, "", {4}},
        RangesCase{"5", 5, "directory entry 5 is listed, but the directory has 5 entries", {}},
        // How far a range reaches costs nothing before it is refused.
        RangesCase{"0-2147483647", 1, "directory entry 2147483647 is listed, but the directory has 1 entry", {}},
        RangesCase{"0-3,2", 8, "directory entry 2 is listed twice", {}},
        RangesCase{"", 8, "'' in '' is neither a directory index nor a range of them such as 0-7", {}},
        RangesCase{"1,", 8, "'' in '1,' is neither a directory index nor a range of them such as 0-7", {}},
        RangesCase{"-3", 8, "'-3' in '-3' is neither a directory index nor a range of them such as 0-7", {}},
        RangesCase{"1-2-3", 8, "'1-2-3' in '1-2-3' is neither a directory index nor a range of them such as 0-7", {}},
        RangesCase{"+1", 8, "'+1' in '+1' is neither a directory index nor a range of them such as 0-7", {}},
        RangesCase{"99999999999", 8,
                   "'99999999999' in '99999999999' is neither a directory index nor a range of them such as 0-7", {}}));

// Looser than parsing: "1," counts as a list here although parse_index_ranges refuses it, so a
// slip in a list can be reported as such. A name that merely starts with digits, such as 12.WC1,
// is not a list.
TEST(IndexRanges, AnArgumentIsTakenAsAListOnlyWhenItReadsAsOne)
{
    for (const std::string text : {"0", "0-7,12", "7-0", "1,"}) EXPECT_TRUE(looks_like_index_ranges(text)) << text;
    for (const std::string text : {"", "FIGHTER.WC1", "12.WC1", "-1", "./12", "1 2"})
        EXPECT_FALSE(looks_like_index_ranges(text)) << text;
}

}  // namespace
}  // namespace glymr
