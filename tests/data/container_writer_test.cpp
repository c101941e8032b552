/*
 * Round-trip tests for the container writers: most build sprite tables, have a writer lay them out
 * as a file, and pass the bytes with a file name to read_back. The writer's own list of sprite
 * offsets is the expected answer for the reader's directory, so the two sides check each other.
 * Hidden sprites are stored in the file but must stay out of that directory. The last test covers
 * input the writers refuse by throwing.
 */
#include "data/container_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "data/read_back.h"

namespace glymr::testing {
namespace {

// Stand-ins for sprite records: the writers never look inside them. Every one
// has its own length, so a misplaced offset shows, and ends in a zero word
// like a real record.
ByteString record(std::size_t extra) { return ByteString(10 + extra, 0); }

// Listed sprite i is 10 + i bytes long and hidden sprite i is 13 + i, so table_of(4, 2) holds
// lengths 10, 11, 12, 13 and then 13, 14.
SpriteTable table_of(std::size_t sprites, std::size_t hidden = 0)
{
    SpriteTable table;
    for (std::size_t i = 0; i < sprites; ++i) table.sprites.push_back(record(i));
    for (std::size_t i = 0; i < hidden; ++i) table.hidden.push_back(record(i + 3));
    return table;
}

struct ShapeFileCase {
    std::size_t tables;
    // Low byte of the first directory entry, which leads just past the directory: a 4-byte size
    // word plus 4 bytes a table. Three tables give 4 + 4 * 3 = 16, and 41 give 168.
    std::uint8_t byte_4;
    FormatKind kind;
    std::string label;
    std::int32_t origin_x;
    std::int32_t origin_y;
};

class NestedShapeFile : public ::testing::TestWithParam<ShapeFileCase> {};

TEST_P(NestedShapeFile, IsDetectedByItsTableCountAndWalkedWhole)
{
    const ShapeFileCase& c = GetParam();
    std::vector<SpriteTable> tables;
    // Tables cycle through 1, 2 and 3 listed sprites, and each odd-numbered one also gets a hidden
    // sprite. Three tables thus list 6 sprites and hide 1.
    for (std::size_t i = 0; i < c.tables; ++i) tables.push_back(table_of(1 + i % 3, i % 2));
    const WrittenFile file = write_nested_shape_file(tables);

    // Stops the test here if the file is too short, since the next line indexes byte 4.
    ASSERT_GT(file.bytes.size(), 4u);
    EXPECT_EQ(file.bytes[4], c.byte_4);
    const ReadBack read = read_back(file.bytes, "SAMPLE.DAT");
    EXPECT_EQ(read.detection.kind, c.kind);
    EXPECT_EQ(read.detection.origin_x, c.origin_x);
    EXPECT_EQ(read.detection.origin_y, c.origin_y);
    EXPECT_EQ(read.console, start_up_line(c.label, file.sprite_offsets.size()));
    EXPECT_EQ(read.offsets, file.sprite_offsets);
    // Bounds the work of the walk: at most one read for every four bytes of the file.
    EXPECT_LE(read.reads, file.bytes.size() / 4);
    // Integer division matches the odd-numbered tables: 5 tables hide 2 sprites, at indexes 1 and
    // 3.
    EXPECT_EQ(file.hidden_offsets.size(), c.tables / 2);
}

INSTANTIATE_TEST_SUITE_P(TableCounts, NestedShapeFile,
                         ::testing::Values(ShapeFileCase{3, 16, KIND_WC1, "WC1 fighter", 160, 100},
                                           ShapeFileCase{5, 24, KIND_WC2, "WC2 fighter", 160, 100},
                                           ShapeFileCase{10, 44, KIND_WC1, "WC1 cockpit", 0, 0},
                                           ShapeFileCase{16, 68, KIND_WC2, "WC2 cockpit", 0, 0},
                                           ShapeFileCase{38, 156, KIND_WC1, "WC1 capship", 160, 100},
                                           ShapeFileCase{41, 168, KIND_WC2, "WC2 capship", 160, 100}),
                         [](const auto& info) { return std::to_string(info.param.tables) + "_tables"; });

TEST(NestedShapeFile, ReadsAsAPakFileToo)
{
    const WrittenFile file = write_nested_shape_file({table_of(2, 1), table_of(3)});
    const ReadBack read = read_back(file.bytes, "SHIPS.PAK");
    EXPECT_EQ(read.detection.kind, KIND_PAK);
    EXPECT_EQ(read.offsets, file.sprite_offsets);
    // 2 + 3 listed sprites; the first table's hidden one is not counted.
    EXPECT_EQ(read.offsets.size(), 5u);
}

TEST(FlatShapeFile, ListsItsSpritesButNotTheHiddenOnes)
{
    const WrittenFile file = write_flat_shape_file(table_of(4, 2));
    const ReadBack read = read_back(file.bytes, "SPRITES.SHP");
    EXPECT_EQ(read.detection.kind, KIND_SHP);
    EXPECT_EQ(read.offsets, file.sprite_offsets);
    EXPECT_EQ(read.offsets.size(), 4u);
    // The hidden sprites follow the last listed one back to back.
    ASSERT_EQ(file.hidden_offsets.size(), 2u);
    // The last listed sprite is record(3), 13 bytes long, so the first hidden one starts 13 bytes
    // after it. That one is record(3) as well, hence the same step on the next line.
    EXPECT_EQ(file.hidden_offsets[0], file.sprite_offsets.back() + static_cast<std::int32_t>(record(3).size()));
    EXPECT_EQ(file.hidden_offsets[1], file.hidden_offsets[0] + static_cast<std::int32_t>(record(3).size()));
}

TEST(IffFile, ListsChunksInTheOrderTheTagsAreSearched)
{
    // File order differs from search order: a later tag first, one tag twice,
    // both eight-letter tags, and chunks of several shape tables.
    const std::vector<IffChunk> chunks{
        {"TARGSEEK", {table_of(2)}},
        {"SHAP", {table_of(1), table_of(3, 1)}},
        {"GUNS", {table_of(2)}},
        {"MFDSTARG", {table_of(1, 2)}},
        {"VSHP", {table_of(1)}},
        {"SHAP", {table_of(2)}},
        {"CFRO", {table_of(1), table_of(1)}},
    };
    const WrittenFile file = write_iff_file(chunks);
    const ReadBack read = read_back(file.bytes, "CHUNKS.IFF");
    EXPECT_EQ(read.detection.kind, KIND_IFF);
    // Listed sprites in file order: 2 + (1 + 3) + 2 + 1 + 1 + 2 + (1 + 1) = 14.
    EXPECT_EQ(read.console, start_up_line("Privateer/Armada IFF", 14));
    EXPECT_EQ(read.offsets, file.sprite_offsets);
    EXPECT_LE(read.reads, file.bytes.size() / 4);
    // Guards the test itself: if the expected offsets were ascending, a reader that simply
    // followed file order would pass too.
    EXPECT_FALSE(std::is_sorted(file.sprite_offsets.begin(), file.sprite_offsets.end()));
    EXPECT_EQ(file.hidden_offsets.size(), 3u);

    // The form's length counts every byte after it.
    const std::uint32_t form_length = std::uint32_t{file.bytes[4]} << 24 | std::uint32_t{file.bytes[5]} << 16 |
                                      std::uint32_t{file.bytes[6]} << 8 | file.bytes[7];
    // The 8 bytes left out are the FORM tag and the big-endian length word.
    EXPECT_EQ(form_length, file.bytes.size() - 8);
}

TEST(ContainerWriters, RefuseWhatNoDirectoryCouldRead)
{
    EXPECT_THROW(write_flat_shape_file(SpriteTable{}), std::invalid_argument);
    EXPECT_THROW(write_nested_shape_file({}), std::invalid_argument);
    // One empty table is enough to refuse the whole file, even beside a good one.
    EXPECT_THROW(write_nested_shape_file({table_of(1), SpriteTable{}}), std::invalid_argument);
    EXPECT_THROW(write_iff_file({{"FORM", {table_of(1)}}}), std::invalid_argument);
    // The record alone is 0x1000000 bytes, one more than 24 bits can express, before any directory
    // words are added. Excess size is reported as length_error, unlike the malformed input above.
    EXPECT_THROW(write_flat_shape_file(SpriteTable{{ByteString(0x1000000, 0)}, {}}), std::length_error);
}

}  // namespace
}  // namespace glymr::testing
