// The last check before glymr-import writes anything, given new files that a
// faulty rebuild or encoder could make: only the one that draws the edited
// picture where it was drawn, and keeps every other record, may be written.
#include "import/import_verify.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/sprite_file_fixtures.h"

namespace glymr::testing {
namespace {

// A picture drawn as text: '.' is left undrawn, '#' draws index 0 (what an
// undrawn pixel of a decoded picture holds), any other letter its own code.
IndexedPicture picture_of(const std::vector<std::string>& rows)
{
    IndexedPicture picture =
        blank_picture(static_cast<std::int32_t>(rows[0].size()), static_cast<std::int32_t>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const std::size_t at = y * rows[0].size() + x;
            picture.drawn[at] = rows[y][x] != '.';
            picture.pixels[at] = rows[y][x] == '#' || rows[y][x] == '.' ? 0 : static_cast<std::uint8_t>(rows[y][x]);
        }
    return picture;
}

// The edit: the file's last sprite now draws this, its origin at column 2, row 1.
const std::vector<std::string> EDIT{
    "ab.c.",
    ".#dd.",
    "eeeee",
    "f...g",
};
constexpr std::int32_t ORIGIN_X = 2;
constexpr std::int32_t ORIGIN_Y = 1;

const std::vector<ByteString>& old_sprites()
{
    static const std::vector<ByteString> sprites{
        encode_sprite(picture_of({"xy", "zz"}), 0, 0),
        encode_sprite(picture_of({".k.", "kkk"}), 1, 1),
        encode_sprite(picture_of({"mmm", "m.m", "mmm"}), 1, 1),
    };
    return sprites;
}

struct NewFile {
    ByteString bytes;
    std::vector<RecordSplice> splices;
};

// The old file with its last record replaced by `record`, as the import rebuilds it.
NewFile with_last_record(const FileImage& old, const std::vector<ShapeTablePlace>& places, ByteString record)
{
    const auto begin = static_cast<std::uint32_t>(old.size) - static_cast<std::uint32_t>(old_sprites()[2].size());
    NewFile made;
    made.splices.push_back(
        record_splice(old, KIND_SHP, begin, static_cast<std::uint32_t>(old.size), std::move(record)));
    EXPECT_EQ(rebuild_file(old, made.splices, places, nullptr, made.bytes), "");
    return made;
}

NewFile drawing(const FileImage& old, const std::vector<ShapeTablePlace>& places, const std::vector<std::string>& rows,
                std::int32_t origin_x, std::int32_t origin_y)
{
    return with_last_record(old, places, encode_sprite(picture_of(rows), origin_x, origin_y));
}

NewFile listing(std::vector<ByteString> sprites)
{
    return {write_flat_shape_file({std::move(sprites), {}}).bytes, {}};
}

using MakeNewFile = std::function<NewFile(const FileImage& old, const std::vector<ShapeTablePlace>& places)>;

MakeNewFile drawn_as(const std::vector<std::string>& rows, std::int32_t origin_x, std::int32_t origin_y)
{
    return [=](const FileImage& old, const std::vector<ShapeTablePlace>& places) {
        return drawing(old, places, rows, origin_x, origin_y);
    };
}

struct VerifyCase {
    std::string name;
    MakeNewFile make;
    std::string problem;  // a phrase of the refusal, or empty for a file that may be written
};

TEST(VerifyNewFile, PassesOnlyTheFileThatDrawsTheEditAndKeepsTheRest)
{
    const std::string not_drawn = "would not draw its picture";
    const std::vector<VerifyCase> cases{
        {"Correct", drawn_as(EDIT, ORIGIN_X, ORIGIN_Y), ""},
        {"OnePixelOfAnotherIndex", drawn_as({"bb.c.", ".#dd.", "eeeee", "f...g"}, ORIGIN_X, ORIGIN_Y), not_drawn},
        // Index 0 is what the decoded picture holds where nothing is drawn:
        // only the marks of what is drawn tell these two apart.
        {"OnePixelLeftUndrawn", drawn_as({"ab.c.", "..dd.", "eeeee", "f...g"}, ORIGIN_X, ORIGIN_Y), not_drawn},
        {"OnePixelDrawnThatThePictureLeavesUndrawn", drawn_as({"ab#c.", ".#dd.", "eeeee", "f...g"}, ORIGIN_X, ORIGIN_Y),
         not_drawn},
        // Each a row of its own: a row that reaches outside is left out
        // whole, its pixels inside with it.
        {"OnePixelOutsideOnTheLeft", drawn_as({".ab.c.", "h.#dd.", ".eeeee", ".f...g"}, ORIGIN_X + 1, ORIGIN_Y),
         not_drawn},
        {"OnePixelOutsideOnTheRight", drawn_as({"ab.c..", ".#dd.h", "eeeee.", "f...g."}, ORIGIN_X, ORIGIN_Y),
         not_drawn},
        {"OnePixelOutsideAbove", drawn_as({"...h.", "ab.c.", ".#dd.", "eeeee", "f...g"}, ORIGIN_X, ORIGIN_Y + 1),
         not_drawn},
        {"OnePixelOutsideBelow", drawn_as({"ab.c.", ".#dd.", "eeeee", "f...g", "h...."}, ORIGIN_X, ORIGIN_Y),
         not_drawn},
        {"OriginOneColumnOff", drawn_as(EDIT, ORIGIN_X + 1, ORIGIN_Y), not_drawn},
        {"OriginOneRowOff", drawn_as(EDIT, ORIGIN_X, ORIGIN_Y - 1), not_drawn},
        // Past the end of the file reads as a terminator, but the file's last
        // byte, here the last pixel, is never drawn.
        {"TerminatorCutOff",
         [](auto& old, auto& places) {
             NewFile made = drawing(old, places, EDIT, ORIGIN_X, ORIGIN_Y);
             made.bytes.resize(made.bytes.size() - 2);
             return made;
         },
         not_drawn},
        // All of the picture drawn, then a row of one pixel at the origin
        // that the end of the file cuts before it draws: no normal end.
        {"RecordCutInARowThatDrawsNothing",
         [](auto& old, auto& places) {
             ByteString record = encode_sprite(picture_of(EDIT), ORIGIN_X, ORIGIN_Y);
             record.resize(record.size() - 2);
             record.insert(record.end(), {2, 0, 0, 0, 0, 0, 'd'});
             return with_last_record(old, places, std::move(record));
         },
         not_drawn},
        {"KeptRecordWithOneByteChanged",
         [](auto& old, auto& places) {
             NewFile made = drawing(old, places, EDIT, ORIGIN_X, ORIGIN_Y);
             // The last byte of the middle record's last row, which the edit does not move.
             made.bytes[static_cast<std::size_t>(old.size) - old_sprites()[2].size() - 3] ^= 1;
             return made;
         },
         "would not keep its bytes"},
        {"SpriteMissingFromTheDirectory",
         [](auto&, auto&) {
             return listing({old_sprites()[0], encode_sprite(picture_of(EDIT), ORIGIN_X, ORIGIN_Y)});
         },
         "would list 2 sprites, not 3"},
        {"OneSpriteMoreInTheDirectory",
         [](auto&, auto&) {
             return listing({old_sprites()[0], old_sprites()[1], encode_sprite(picture_of(EDIT), ORIGIN_X, ORIGIN_Y),
                             old_sprites()[0]});
         },
         "would list 4 sprites, not 3"},
    };

    const WrittenFile written = write_flat_shape_file({old_sprites(), {}});
    const FileImage old = image_of(written.bytes);
    std::ostringstream unsaid;
    const Console silent{unsaid};
    const Detection detection = detect_format_with_year("SPRITES.SHP", old, silent, std::nullopt);
    auto directory = std::make_unique<ImageDirectory>();
    std::vector<ShapeTablePlace> places;
    directory->places = &places;
    build_image_directory(old, detection.kind, *directory, silent);
    ASSERT_EQ(directory->count, 3);
    const IndexedPicture edit = picture_of(EDIT);
    std::vector<ExpectedRecord> records;
    for (std::int32_t i = 0; i < directory->count; ++i) {
        const std::int32_t offset = directory->offsets[static_cast<std::size_t>(i)];
        records.push_back({offset, measure_sprite(old, offset).end.end});
    }
    records.back().picture = &edit;
    records.back().origin_x = ORIGIN_X;
    records.back().origin_y = ORIGIN_Y;
    NewFileKind kind;
    kind.shown_name = "SPRITES.SHP";

    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const NewFile made = c.make(old, places);
        const FileImage image = image_of(made.bytes);
        const NewFileCheck check =
            verify_new_file(image, OldFile{old, *directory, detection}, kind, PositionMap(made.splices), records);
        if (!c.problem.empty()) {
            EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
            continue;
        }
        EXPECT_EQ(check.problem, "");
        // The manifests describing the new file take these layouts: the changed record's, as the viewer measures it.
        const auto moved =
            static_cast<std::int32_t>(PositionMap(made.splices)(static_cast<std::uint64_t>(directory->offsets[2])));
        ASSERT_EQ(check.measured.size(), 1u);
        ASSERT_TRUE(check.measured.contains(moved));
        const SpriteLayout& measured = check.measured.at(moved);
        const SpriteLayout layout = measure_sprite(image, moved);
        EXPECT_EQ(std::tuple(measured.min_x, measured.max_x, measured.min_y, measured.max_y, measured.rows,
                             measured.end.ended_normally, measured.end.end),
                  std::tuple(layout.min_x, layout.max_x, layout.min_y, layout.max_y, layout.rows,
                             layout.end.ended_normally, layout.end.end));
        EXPECT_EQ(std::tuple(measured.origin_x(), measured.origin_y(), measured.width(), measured.height()),
                  std::tuple(ORIGIN_X, ORIGIN_Y, edit.width, edit.height));
    }
}

}  // namespace
}  // namespace glymr::testing
