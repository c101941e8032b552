#include "data/directory.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/directory_fixtures.h"

namespace glymr::testing {
namespace {

using Offsets = std::vector<std::int32_t>;

Offsets entries_of(const ImageDirectory& directory)
{
    return Offsets(directory.offsets.begin(), directory.offsets.begin() + directory.count);
}

struct Built {
    Offsets offsets;
    std::string console;
};

// Builds into a directory left over from an earlier file, so that a walk that
// forgot to start afresh shows up.
Built build(const Bytes& bytes, FormatKind kind)
{
    const FileImage image = image_of(bytes);
    auto directory = std::make_unique<ImageDirectory>();
    directory->offsets.fill(0x7777);
    directory->count = 5;
    std::ostringstream out;
    EXPECT_FALSE(build_image_directory(image, kind, *directory, Console{out}).stopped());
    return {entries_of(*directory), out.str()};
}

Bytes with_le32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    put_le32(bytes, at, value);
    return bytes;
}

Bytes with_be32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    put_be32(bytes, at, value);
    return bytes;
}

Bytes with_tail(Bytes bytes, const Bytes& tail)
{
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

Bytes cut_to(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

struct WalkCase {
    std::string name;
    Bytes bytes;
    FormatKind kind;
    Offsets expected;
};

std::string case_name(const ::testing::TestParamInfo<WalkCase>& info)
{
    return info.param.name;
}

class DirectoryWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(DirectoryWalk, FindsTheSpritesAndReportsTheirNumber)
{
    const WalkCase& c = GetParam();
    const Built built = build(c.bytes, c.kind);
    EXPECT_EQ(built.offsets, c.expected);
    EXPECT_EQ(built.console, std::to_string(c.expected.size()) + " images recognised.\n");
}

// Two sub-files: one at 12 with its sprite at 20, and an unaligned one at 25
// whose second entry, at 33, is cut off by the end of the 35-byte file.
Bytes sub_file_with_entry_cut_off()
{
    Bytes bytes(35, 0);
    put_le32(bytes, 4, 12);   // entries end at 12: sub-files at 12 and 25
    put_le32(bytes, 8, 25);
    put_le32(bytes, 12, 8);   // size word 8
    put_le32(bytes, 16, 8);   // sprite at 20
    put_le32(bytes, 25, 4);   // size word 4
    put_le32(bytes, 29, 10);  // sprite at 35, entries end at 35
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    TableWalk, DirectoryWalk,
    ::testing::Values(
        WalkCase{"Wc1Fighter", wc1_fighter_file(), KIND_WC1, {24, 44, 48, 60}},
        WalkCase{"Wc2IsWalkedTheSame", wc1_fighter_file(), KIND_WC2, {24, 44, 48, 60}},
        WalkCase{"PakIsWalkedTheSame", wc1_fighter_file(), KIND_PAK, {24, 44, 48, 60}},
        WalkCase{"UnknownIsWalkedTheSame", wc1_fighter_file(), KIND_UNKNOWN, {24, 44, 48, 60}},
        WalkCase{"SameBytesAsShpAreSprites", wc1_fighter_file(), KIND_SHP, {16, 32, 52}},
        WalkCase{"ShpFile", shp_file(), KIND_SHP, {12, 20}},
        WalkCase{"SpritePastTheFileDropsItsSubFile", with_le32(wc1_fighter_file(), 40, 0x28), KIND_WC1, {24, 60}},
        WalkCase{"SpriteAtTheFileSizeIsKept", with_le32(wc1_fighter_file(), 40, 0x20), KIND_WC1, {24, 44, 64, 60}},
        WalkCase{"SpriteOneBytePastTheFileSize", with_le32(wc1_fighter_file(), 40, 0x21), KIND_WC1, {24, 60}},
        WalkCase{"SubFileLongerThanTheRestIsSkipped", with_le32(wc1_fighter_file(), 52, 13), KIND_WC1,
                 {24, 44, 48}},
        WalkCase{"FirstEntryFourMeansNoEntries", with_le32(wc1_fighter_file(), 4, 4), KIND_WC1, {}},
        WalkCase{"FirstEntryZeroMeansNoEntries", with_le32(wc1_fighter_file(), 4, 0), KIND_WC1, {}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    TruncatedTableWalk, DirectoryWalk,
    ::testing::Values(
        WalkCase{"FileTooShortForTheFirstEntry", cut_to(wc1_fighter_file(), 6), KIND_WC1, {}},
        WalkCase{"EntriesRunningPastTheFileEndTheWalk", with_tail(le_words({0, 0x40, 0x11, 0x22}), {0x33, 0}),
                 KIND_SHP, {64, 17, 34}},
        WalkCase{"SubFileSizeWordCutOffIsSkipped", with_tail(with_le32(wc1_fighter_file(), 8, 64), {0, 0}),
                 KIND_WC1, {24, 60}},
        WalkCase{"SubFileFirstEntryCutOffIsSkipped",
                 with_tail(with_le32(wc1_fighter_file(), 8, 64), {5, 0, 0, 0, 8}), KIND_WC1, {24, 60}},
        WalkCase{"SubFileEntryCutOffDropsTheSubFile", sub_file_with_entry_cut_off(), KIND_WC1, {20}}),
    case_name);

// One chunk with the given tag whose data is one shape table holding one
// 4-byte sprite, 12 bytes after the tag.
Bytes with_chunk(Bytes file, std::string_view tag)
{
    append_text(file, tag);
    Bytes length(4);
    put_be32(length, 0, 12);
    file = with_tail(std::move(file), length);
    return with_tail(std::move(file), le_words({12, 8, 0}));
}

const Bytes FORM_HEADER = {'F', 'O', 'R', 'M', 0, 0, 0, 0};

Bytes with_text(Bytes bytes, std::string_view text)
{
    append_text(bytes, text);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    ChunkWalk, DirectoryWalk,
    ::testing::Values(
        WalkCase{"IffFile", iff_file(), KIND_IFF, {32, 36, 48}},
        WalkCase{"SpriteAtTheChunkEndIsKept", with_le32(iff_file(), 28, 0x20), KIND_IFF, {32, 52, 48}},
        WalkCase{"SpritePastTheChunkEndDropsItsTable", with_le32(iff_file(), 28, 0x21), KIND_IFF, {48}},
        WalkCase{"SpritePastTheChunkEndAlsoWhenTheFileGoesOn",
                 with_tail(with_le32(iff_file(), 28, 0x21), Bytes(8, 0)), KIND_IFF, {48}},
        WalkCase{"ZeroLengthChunkHoldsNothing", with_be32(iff_file(), 16, 0), KIND_IFF, {}},
        WalkCase{"SizeWordWithZeroLowBytesEndsTheChunk", with_le32(iff_file(), 20, 0x01000000), KIND_IFF, {32, 36}},
        WalkCase{"TableEndingPastTheFileIsSkippedAndTheNextRead", with_le32(iff_file(), 24, 0x40), KIND_IFF, {48}},
        WalkCase{"ChunksOfOneTagComeBeforeTheNextTag",
                 with_chunk(with_chunk(with_chunk(FORM_HEADER, "SHAP"), "VSHP"), "SHAP"), KIND_IFF, {24, 64, 44}},
        WalkCase{"EightLetterTagHasItsLengthBehindTheEighthLetter", with_chunk(FORM_HEADER, "MFDSTARG"), KIND_IFF,
                 {28}},
        WalkCase{"EightLetterTagWithBytesBetweenIsNoTag", with_chunk(with_text(FORM_HEADER, "MFDSABCD"), "TARG"),
                 KIND_IFF, {}}),
    case_name);

// Each of these chunks runs past the end of the file it is in.
INSTANTIATE_TEST_SUITE_P(
    TruncatedChunkWalk, DirectoryWalk,
    ::testing::Values(
        WalkCase{"TagInTheLastFourBytesHoldsNothing", with_tail(with_text(iff_file(), "SHAP"), {0, 0, 0}), KIND_IFF,
                 {32, 36, 48}},
        WalkCase{"TableSizeWordCutOffEndsTheChunk", cut_to(iff_file(), 42), KIND_IFF, {32, 36}},
        WalkCase{"TableFirstEntryCutOffSkipsTheTable", cut_to(iff_file(), 46), KIND_IFF, {32, 36}},
        // The second table's entries end at 50, the file's end, but its entry at 48 is cut off there.
        WalkCase{"TableEntryCutOffDropsTheTable", cut_to(with_le32(iff_file(), 44, 10), 50), KIND_IFF, {32, 36}}),
    case_name);

// The positions just past each occurrence of `tag` that the search reports.
std::vector<std::uint32_t> tag_positions(std::string_view bytes, std::string_view tag)
{
    Bytes data;
    append_text(data, bytes);
    std::vector<std::uint32_t> positions;
    find_tag_occurrences(image_of(data), tag, [&](std::uint32_t position) { positions.push_back(position); });
    return positions;
}

TEST(TagSearch, KeepsItsOwnMatchingRules)
{
    struct Case {
        std::string_view bytes;
        std::string_view tag;
        std::vector<std::uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"SHAP", "SHAP", {4}},
        {"xxSHAPxx", "SHAP", {6}},
        // The byte that breaks a partial match is not tried as a new start.
        {"SSHAP", "SHAP", {}},
        {"SHSHAP", "SHAP", {}},
        // The byte right after a match is passed over.
        {"SHAPxSHAP", "SHAP", {4, 9}},
        {"SHAPSHAP", "SHAP", {4}},
        {"MFDSTARG", "MFDSTARG", {8}},
        {"MFDSxxxxTARG", "MFDSTARG", {}},
        {"", "SHAP", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        EXPECT_EQ(tag_positions(c.bytes, c.tag), c.expected);
    }
}

// One sub-file of nested_file: `entries` entries all pointing at its own end,
// the last one pointing far past the file instead when it is `bad`.
struct SubFile {
    std::uint32_t entries;
    bool bad = false;
};

Bytes nested_file(const std::vector<SubFile>& sub_files)
{
    Bytes bytes(4 + 4 * sub_files.size(), 0);
    for (std::size_t i = 0; i < sub_files.size(); ++i) {
        put_le32(bytes, 4 + 4 * i, static_cast<std::uint32_t>(bytes.size()));
        const std::uint32_t length = 4 + 4 * sub_files[i].entries;
        Bytes sub_file(length, 0);
        put_le32(sub_file, 0, length);
        for (std::uint32_t j = 0; j < sub_files[i].entries; ++j) put_le32(sub_file, 4 + 4 * j, length);
        if (sub_files[i].bad) put_le32(sub_file, length - 4, 0xFFFFFF);
        bytes = with_tail(std::move(bytes), sub_file);
    }
    return bytes;
}

TEST(DirectoryCapacity, KeepsTheFirst1600Offsets)
{
    Bytes shp(4 + 4 * 1700, 0);
    for (std::uint32_t k = 0; k < 1700; ++k) put_le32(shp, 4 + 4 * k, static_cast<std::uint32_t>(shp.size()) + k);
    const Built built = build(shp, KIND_SHP);
    ASSERT_EQ(built.offsets.size(), 1600u);
    for (std::int32_t k = 0; k < 1600; ++k) ASSERT_EQ(built.offsets[static_cast<std::size_t>(k)], 6804 + k);
    EXPECT_EQ(built.console, "1600 images recognised.\n");
}

TEST(DirectoryCapacity, RoomFreedByADroppedSubFileGoesToTheNext)
{
    // 1590 offsets at 6380, then a sub-file that overflows the directory and
    // is dropped, then 20 offsets at 6548, of which 10 still fit.
    const Built built = build(nested_file({{1590}, {20, true}, {20}}), KIND_WC1);
    Offsets expected(1590, 6380);
    expected.resize(1600, 6548);
    EXPECT_EQ(built.offsets, expected);
    EXPECT_EQ(built.console, "1600 images recognised.\n");
}

// A walk that went on after the directory filled would read every entry of
// these files to no effect: some 10^12 for the first, where every entry of
// the file's table leads to one sub-file of 2 million entries, and as many
// tables for the second, where every chunk runs on through all the chunks
// behind it. Both must come back at once with the first 1600 offsets.
TEST(DirectoryCapacity, WalksStopOnceTheDirectoryIsFull)
{
    constexpr std::uint32_t half = 8 << 20;
    Bytes shape_file(2 * half, 0);
    for (std::uint32_t p = 4; p < half; p += 4) put_le32(shape_file, p, half);
    put_le32(shape_file, half + 4, half);  // the sub-file's entries run to the end of the file
    Offsets shape_file_offsets(1600, static_cast<std::int32_t>(half));
    shape_file_offsets[0] = static_cast<std::int32_t>(2 * half);

    // FORM, then chunks of 16 bytes: a tag, a length reaching far past the
    // file, and a shape table of one entry pointing at the next chunk.
    Bytes iff = le_words({0x4D524F46, 0});
    Offsets iff_offsets;
    while (iff.size() < (16u << 20)) {
        append_text(iff, "SHAP");
        const Bytes length_and_table = with_tail({0x7F, 0xFF, 0xFF, 0xFF}, le_words({16, 8}));
        iff.insert(iff.end(), length_and_table.begin(), length_and_table.end());
        if (iff_offsets.size() < 1600) iff_offsets.push_back(static_cast<std::int32_t>(iff.size()));
    }

    struct Case {
        std::string name;
        const Bytes& bytes;
        FormatKind kind;
        const Offsets& expected;
    } cases[] = {
        {"shape file", shape_file, KIND_UNKNOWN, shape_file_offsets},
        {"IFF file", iff, KIND_IFF, iff_offsets},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Built built = build(c.bytes, c.kind);
        EXPECT_EQ(built.offsets, c.expected);
        EXPECT_EQ(built.console, "1600 images recognised.\n");
    }
}

}  // namespace
}  // namespace glymr::testing
