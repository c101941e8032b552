// The directory walks' work budget: below it the directory is what the walks
// give; where it runs out they stop at once, keeping the tables read whole
// and dropping the one they were in. Files built to make the walks repeat
// themselves cost work in proportion to their size, never more.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crafted_files.h"
#include "data/directory.h"
#include "data/directory_fixtures.h"

namespace glymr::testing {
namespace {

using Offsets = std::vector<std::int32_t>;

struct Walked {
    Offsets offsets;
    DirectoryWork work;
};

Walked walk(const Bytes& bytes, FormatKind kind, std::uint64_t limit)
{
    const FileImage image = image_of(bytes);
    auto directory = std::make_unique<ImageDirectory>();
    DirectoryWork work{WorkBudget{limit}};
    walk_image_directory(image, kind, *directory, work);
    return {Offsets(directory->offsets.begin(), directory->offsets.begin() + directory->count), work};
}

// A "SHAP" chunk, then a "VSHP" chunk, each one shape table of one sprite.
Bytes two_chunks()
{
    Bytes bytes = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    for (std::string_view tag : {"SHAP", "VSHP"}) {
        append_text(bytes, tag);
        const Bytes length_and_table = {0, 0, 0, 12, 12, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
        bytes.insert(bytes.end(), length_and_table.begin(), length_and_table.end());
    }
    return bytes;
}

constexpr std::uint32_t HALF_DIRECTORY = MAX_IMAGES / 2;
constexpr std::uint32_t CHUNKS_AFTER_FULL = 20;

// Two "SHAP" chunks of one table of 800 entries each, which fill the
// directory, then 20 "VSHP" chunks of one sprite each that a walk would
// step to after it filled.
Bytes full_then_more_chunks()
{
    Bytes bytes = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    constexpr std::uint32_t table_bytes = 4 + 4 * HALF_DIRECTORY;
    for (int chunk = 0; chunk < 2; ++chunk) {
        append_text(bytes, "SHAP");
        const Bytes length = {0, 0, table_bytes >> 8, table_bytes & 0xFF};
        bytes.insert(bytes.end(), length.begin(), length.end());
        // Each entry leads to the end of the table, where the chunk ends.
        for (std::uint32_t word = 0; word <= HALF_DIRECTORY; ++word) {
            const Bytes entry = le_words({table_bytes});
            bytes.insert(bytes.end(), entry.begin(), entry.end());
        }
    }
    for (std::uint32_t chunk = 0; chunk < CHUNKS_AFTER_FULL; ++chunk) {
        append_text(bytes, "VSHP");
        const Bytes length_and_table = {0, 0, 0, 12, 12, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
        bytes.insert(bytes.end(), length_and_table.begin(), length_and_table.end());
    }
    return bytes;
}

Offsets full_directory_of_two_chunks()
{
    const auto table_bytes = static_cast<std::int32_t>(4 + 4 * HALF_DIRECTORY);
    Offsets offsets(HALF_DIRECTORY, 16 + table_bytes);
    offsets.resize(MAX_IMAGES, 16 + table_bytes + 8 + table_bytes);
    return offsets;
}

struct BudgetCase {
    std::string name;
    Bytes bytes;
    FormatKind kind;
    std::uint64_t limit;
    Offsets expected;
    std::uint64_t entries_read;
    std::uint64_t tables_stepped;
    bool stopped;
};

class DirectoryBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(DirectoryBudget, StopsAtOnceAndDropsTheTableItWasIn)
{
    const BudgetCase& c = GetParam();
    const Walked walked = walk(c.bytes, c.kind, c.limit);
    EXPECT_EQ(walked.offsets, c.expected);
    EXPECT_EQ(walked.work.entries_read, c.entries_read);
    EXPECT_EQ(walked.work.tables_stepped, c.tables_stepped);
    EXPECT_EQ(walked.work.budget.spent, c.entries_read + c.tables_stepped);
    EXPECT_EQ(walked.work.stopped(), c.stopped);
}

// The 64-byte fighter reads 7 entries: the file's first, sub-file 1's one,
// the second, sub-file 2's two, the third, sub-file 3's one. The IFF file
// steps to a table of 2 entries, then to one of 1.
INSTANTIATE_TEST_SUITE_P(
    Walks, DirectoryBudget,
    ::testing::Values(
        BudgetCase{"FighterWithJustEnough", wc1_fighter_file(), KIND_WC1, 7, {24, 44, 48, 60}, 7, 0, false},
        BudgetCase{"FighterCutInItsLastSubFile", wc1_fighter_file(), KIND_WC1, 6, {24, 44, 48}, 6, 0, true},
        BudgetCase{"FighterCutInsideASubFile", wc1_fighter_file(), KIND_WC1, 4, {24}, 4, 0, true},
        BudgetCase{"FighterCutBeforeASubFile", wc1_fighter_file(), KIND_WC1, 3, {24}, 3, 0, true},
        BudgetCase{"NoBudgetAtAll", wc1_fighter_file(), KIND_WC1, 0, {}, 0, 0, true},
        BudgetCase{"ShpWithJustEnough", shp_file(), KIND_SHP, 2, {12, 20}, 2, 0, false},
        BudgetCase{"ShpCutDropsItsOneTable", shp_file(), KIND_SHP, 1, {}, 1, 0, true},
        BudgetCase{"IffWithJustEnough", iff_file(), KIND_IFF, 5, {32, 36, 48}, 3, 2, false},
        BudgetCase{"IffCutBeforeItsSecondTableEntries", iff_file(), KIND_IFF, 4, {32, 36}, 2, 2, true},
        BudgetCase{"IffCutInsideItsFirstTable", iff_file(), KIND_IFF, 2, {}, 1, 1, true},
        BudgetCase{"LaterChunksWalkNothing", two_chunks(), KIND_IFF, 2, {24}, 1, 1, true},
        BudgetCase{"BothChunks", two_chunks(), KIND_IFF, 4, {24, 44}, 2, 2, false},
        // Full, with the budget to step to every chunk the file could hold:
        // the search stops there. With less, it goes on, and the budget may
        // run out on the chunks behind, as it would without the stop.
        BudgetCase{"FullWithBudgetToSpare", full_then_more_chunks(), KIND_IFF, 1 << 24,
                   full_directory_of_two_chunks(), MAX_IMAGES, 2, false},
        BudgetCase{"FullWithJustEnoughForTheLaterChunks", full_then_more_chunks(), KIND_IFF,
                   MAX_IMAGES + 2 + CHUNKS_AFTER_FULL, full_directory_of_two_chunks(), MAX_IMAGES,
                   2 + CHUNKS_AFTER_FULL, false},
        BudgetCase{"FullAndOutOfBudgetOnTheLaterChunks", full_then_more_chunks(), KIND_IFF,
                   MAX_IMAGES + 2 + CHUNKS_AFTER_FULL - 1, full_directory_of_two_chunks(), MAX_IMAGES,
                   2 + CHUNKS_AFTER_FULL - 1, true}),
    [](const auto& info) { return info.param.name; });

struct CraftedFile {
    std::string name;
    Bytes (*build)(std::size_t size);
    FormatKind kind;
};

Bytes chain_file(std::size_t size) { return chunks_sharing_one_chain(size); }
Bytes shared_sub_file(std::size_t size) { return sub_file_shared_by_every_entry(size); }

// Read literally, the first takes some 2 x 10^10 reads at 64 KiB and the
// second 7 x 10^7, 64 and 16 times as many at 256 KiB; both stop at
// the budget, which grows with the file by 16 reads a word.
TEST(DirectoryBudget, FilesThatPointBackIntoThemselvesCostWorkInProportionToTheirSize)
{
    const CraftedFile files[] = {
        {"chunks sharing one chain", chain_file, KIND_IFF},
        {"sub-file shared by every entry", shared_sub_file, KIND_WC1},
    };
    for (const CraftedFile& file : files) {
        SCOPED_TRACE(file.name);
        std::uint64_t work_at[2] = {};
        for (const std::size_t kib : {64u, 256u}) {
            const FileImage image = image_of(file.build(kib << 10));
            auto directory = std::make_unique<ImageDirectory>();
            std::ostringstream out;
            const DirectoryWork work = build_image_directory(image, file.kind, *directory, Console{out});
            EXPECT_TRUE(work.stopped());
            EXPECT_EQ(work.budget.spent, directory_budget(image.size).limit);
            EXPECT_EQ(work.entries_read + work.tables_stepped, work.budget.spent);
            EXPECT_EQ(out.str(), "0 images recognised.\n");
            work_at[kib == 64 ? 0 : 1] = work.budget.spent;
        }
        EXPECT_LE(work_at[1], 4 * work_at[0]);
    }
}

TEST(DirectoryBudget, IsTwoToTheTwentyFourPlusSixteenReadsAWord)
{
    EXPECT_EQ(directory_budget(0).limit, 1u << 24);
    EXPECT_EQ(directory_budget(3).limit, 1u << 24);
    EXPECT_EQ(directory_budget(1 << 20).limit, (1u << 24) + (4u << 20));
    EXPECT_EQ(directory_budget(0x7FFFFFFF).limit, (1ull << 24) + 16ull * 0x1FFFFFFF);
}

TEST(DirectoryBudget, StopMessageNamesTheReads)
{
    DirectoryWork work{WorkBudget{123}};
    work.budget.spent = 123;
    EXPECT_EQ(directory_stop_message(work), "Directory search stopped after 123 reads: the file's tables point back "
                                            "into themselves; byte steps still reach everything.");
}

}  // namespace
}  // namespace glymr::testing
