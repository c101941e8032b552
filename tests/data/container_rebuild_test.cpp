#include "data/container_rebuild.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <tuple>

#include "data/directory_fixtures.h"
#include "data/read_back.h"

namespace glymr::testing {
namespace {

Bytes joined(Bytes bytes, const Bytes& tail)
{
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

auto as_tuple(const ShapeTablePlace& p)
{
    return std::tuple(p.start, p.entries_end, p.end, p.chunk, p.of_sub_files, p.first_image, p.images);
}

std::vector<ShapeTablePlace> places_of(const Bytes& bytes, FormatKind kind)
{
    const FileImage image = image_of(bytes);
    auto directory = std::make_unique<ImageDirectory>();
    std::vector<ShapeTablePlace> places;
    directory->places = &places;
    std::ostringstream unsaid;
    build_image_directory(image, kind, *directory, Console{unsaid});
    return places;
}

struct PlacesCase {
    std::string name;
    Bytes bytes;
    FormatKind kind;
    std::vector<ShapeTablePlace> expected;
};

TEST(DirectoryPlaces, TellWhichTableGaveEachOffsetAndWhereItEnds)
{
    const std::vector<PlacesCase> cases{
        {"Wc1Fighter", wc1_fighter_file(), KIND_WC1,
         {{0, 16, 64, 0, true, 0, 0}, {16, 24, 32, 0, false, 0, 1}, {32, 44, 52, 0, false, 1, 2},
          {52, 60, 64, 0, false, 3, 1}}},
        {"Shp", shp_file(), KIND_SHP, {{0, 12, 28, 0, false, 0, 2}}},
        {"IffChunkOfTwoTables", iff_file(), KIND_IFF, {{20, 32, 40, 16, false, 0, 2}, {40, 48, 52, 16, false, 2, 1}}},
        // A sub-file dropped for a sprite past the file is no place of any offset.
        {"DroppedSubFile", [] {
             Bytes bytes = wc1_fighter_file();
             put_le32(bytes, 40, 0x28);
             return bytes;
         }(), KIND_WC1, {{0, 16, 64, 0, true, 0, 0}, {16, 24, 32, 0, false, 0, 1}, {52, 60, 64, 0, false, 1, 1}}},
    };
    for (const PlacesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ShapeTablePlace> places = places_of(c.bytes, c.kind);
        ASSERT_EQ(places.size(), c.expected.size());
        for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(as_tuple(places[i]), as_tuple(c.expected[i])) << i;
    }
}

Bytes rebuilt(const Bytes& bytes, FormatKind kind, std::uint32_t begin, std::uint32_t end, Bytes record)
{
    const FileImage image = image_of(bytes);
    const std::vector<ShapeTablePlace> places = places_of(bytes, kind);
    const std::optional<std::vector<IffNode>> tree = parse_iff_tree(image);
    const std::vector<RecordSplice> splices{record_splice(image, kind, begin, end, std::move(record))};
    Bytes out;
    EXPECT_EQ(rebuild_file(image, splices, places, tree ? &*tree : nullptr, out), "");
    return out;
}

TEST(Rebuild, GrownSpriteMovesWhatFollowsAndEveryEntryAndSizeWordFollows)
{
    // The sprite at 44 grows from 4 bytes to 8; the fourth byte of the
    // entry of the sprite after it, which no walk reads, stays as it was.
    Bytes file = wc1_fighter_file();
    file[43] = 0x7F;
    const Bytes grown = rebuilt(file, KIND_WC1, 44, 48, {1, 2, 3, 4, 5, 6, 7, 8});
    Bytes expected = le_words({
        0x44, 0x10, 0x20, 0x38,     // size word 68; the third sub-file now at 56
        0x10, 0x08, 0, 0,           // the first sub-file as it was
        0x18, 0x0C, 0x7F000014,     // the second: size 24, its second sprite at 32 + 20
        0, 0, 0,                    // the grown sprite, then the one after it
        0x0C, 0x08, 0,              // the third sub-file as it was
    });
    std::copy_n(Bytes{1, 2, 3, 4, 5, 6, 7, 8}.begin(), 8, expected.begin() + 44);
    EXPECT_EQ(grown, expected);
    EXPECT_EQ(read_back(grown, "FIGHTER.WC1").offsets, (std::vector<std::int32_t>{24, 44, 52, 64}));
}

TEST(Rebuild, RecordThatFitsIsWrittenOverTheOldOneAndNothingMoves)
{
    const Bytes file = wc1_fighter_file();
    Bytes expected = file;
    expected[44] = 9;
    expected[45] = 9;
    EXPECT_EQ(rebuilt(file, KIND_WC1, 44, 48, {9, 9}), expected);
}

TEST(Rebuild, GrownIffChunkKeepsItsPaddingAndEveryLengthAroundIt)
{
    // The sprite at 36 grows by 3 bytes, made 4 so that the chunk keeps its
    // even length: the first table, the chunk and the form grow by 4, the
    // second table moves whole.
    const Bytes grown = rebuilt(iff_file(), KIND_IFF, 36, 40, {1, 2, 3, 4, 5, 6, 7});
    ASSERT_EQ(grown.size(), 56u);
    const auto be32_at = [&](std::size_t at) {
        return std::uint32_t{grown[at]} << 24 | grown[at + 1] << 16 | grown[at + 2] << 8 | grown[at + 3];
    };
    EXPECT_EQ(be32_at(4), 48u);   // the form
    EXPECT_EQ(be32_at(16), 36u);  // the chunk
    EXPECT_EQ(grown[20], 0x18);   // the first table's size word: the second begins at 44
    EXPECT_EQ(grown[43], 0);      // the byte that evens the growth
    EXPECT_EQ(read_back(grown, "CHUNKS.IFF").offsets, (std::vector<std::int32_t>{32, 36, 52}));
}

struct Refusal {
    std::string name;
    Bytes bytes;
    FormatKind kind;
    std::size_t table;  // of the directory's places
    std::uint32_t begin, end;
    std::string reason;
};

TEST(Rebuild, GrowthIsRefusedWhereTheContainersCannotFollow)
{
    Bytes overlapping = wc1_fighter_file();
    put_le32(overlapping, 12, 0x24);  // a third sub-file starts inside the second, at 36
    Bytes endless = iff_file();
    put_le32(endless, 40, 0);  // the second table's size word tells nothing
    const std::vector<Refusal> cases{
        {"RecordPastItsTable", wc1_fighter_file(), KIND_WC1, 1, 24, 36, "lies outside its shape table"},
        {"SubFileHoldingAnotherOnesStart", overlapping, KIND_WC1, 2, 44, 48, "another sub-file begins inside"},
        {"IffTableOfNoSize", endless, KIND_IFF, 1, 48, 52, "does not tell where the table ends"},
        {"IffThatIsNoTree", joined(iff_file(), {0}), KIND_IFF, 0, 32, 36, "does not read as a tree"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const FileImage image = image_of(c.bytes);
        const std::vector<ShapeTablePlace> places = places_of(c.bytes, c.kind);
        ASSERT_LT(c.table, places.size());
        const std::optional<std::vector<IffNode>> tree = parse_iff_tree(image);
        const std::string reason =
            growth_refusal(image, c.kind, places, places[c.table], c.begin, c.end, tree ? &*tree : nullptr);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

TEST(IffTree, ReadsOnlyChunksThatTileTheFileAndEveryGroup)
{
    const auto chunk = [](std::string_view name, Bytes data) {
        Bytes bytes(name.begin(), name.end());
        Bytes length(4);
        put_be32(length, 0, static_cast<std::uint32_t>(data.size()));
        bytes.insert(bytes.end(), length.begin(), length.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        if (data.size() % 2 != 0) bytes.push_back(0);
        return bytes;
    };
    const auto form = [&](std::string_view type, const Bytes& inner) {
        Bytes data(type.begin(), type.end());
        data.insert(data.end(), inner.begin(), inner.end());
        return chunk("FORM", data);
    };
    const Bytes odd = chunk("ODDS", {1, 2, 3});
    const Bytes nested = form("OUTR", joined(form("INNR", odd), chunk("NEXT", {})));
    const std::optional<std::vector<IffNode>> tree = parse_iff_tree(image_of(nested));
    ASSERT_TRUE(tree.has_value());
    ASSERT_EQ(tree->size(), 4u);
    EXPECT_TRUE((*tree)[0].group && (*tree)[1].group);
    EXPECT_EQ((*tree)[2].start, 24u);  // ODDS, inside both forms
    EXPECT_EQ((*tree)[2].length, 3u);
    EXPECT_EQ((*tree)[3].start, 36u);  // NEXT, after ODDS and its pad byte
    EXPECT_EQ(iff_node_with_length_at(*tree, 28), &(*tree)[2]);
    EXPECT_EQ(iff_node_with_length_at(*tree, 30), nullptr);

    Bytes unpadded = odd;
    unpadded.pop_back();
    Bytes cut_name = nested;
    cut_name[24] = 0x01;
    for (const Bytes& broken : {unpadded, joined(nested, {0}), cut_name, form("AB", {}), Bytes{}}) {
        EXPECT_FALSE(parse_iff_tree(image_of(broken)).has_value());
    }
}

}  // namespace
}  // namespace glymr::testing
