// Edits as paint programs make them (ImageMagick and Pillow, run as a modder
// would), imported and then held to what the sprite walk decodes from the
// new file: every edit lands around the origin where it was drawn.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "catalog/sprite_picture.h"
#include "import/import_fixtures.h"
#include "import/transparency_rule.h"
#include "palette/palettes.h"
#include "support/png_chunks.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

// Exports a data file to pictures and a manifest, changes one picture through an external tool or
// by rewriting its origin, imports the folder again and compares what comes out. A Canvas carries
// the picture's place, exported size and origin through a case, and two tables pair an edit of it
// with the sprite or the warning that must follow. The edit has to run before the expectation is
// worked out, since some expectations read the edited picture or the origin it was given. The
// table-driven tests copy the export afresh for each case, so no edit reaches the next one.
std::string hex(const Colour& colour)
{
    // Room for the hash sign, six digits and the closing null: {255, 255, 255} gives "#FFFFFF".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour[0], colour[1], colour[2]);
    return text;
}

// One picture of an export, being edited.
struct Canvas {
    // The tests fill a Canvas by position, so the order of these fields matters to each place that
    // builds one.
    fs::path folder;
    std::string picture;
    PictureOrigin origin;  // where the export put the origin
    // Width and height are those of the export and stay so when an edit resizes the file; the flip
    // and the size warning are reckoned from the old size.
    std::int32_t width = 0;
    std::int32_t height = 0;
    WideColours colours{};
    PictureOrigin moved_to;  // where the edit puts it

    std::string path() const { return (folder / picture).string(); }

    // As a modder edits manifest.json: every row of the picture.
    void move_origin_in_manifest(PictureOrigin to)
    {
        const fs::path manifest = folder / "manifest.json";
        nlohmann::json rows = nlohmann::json::parse(read_file(manifest));
        // Several rows may name one picture. Changing only the first would leave the rows giving
        // different origins for the same file.
        for (nlohmann::json& row : rows)
            if (row.at("picture") == picture) {
                row.at("origin_x") = to.x;
                row.at("origin_y") = to.y;
            }
        const std::string text = rows.dump(1);
        write_file(manifest, Bytes(text.begin(), text.end()));
        moved_to = to;
    }

    // As a paint program that keeps the chunk saves it, where the tool lost it.
    void move_origin_in_grab(PictureOrigin to)
    {
        // Call this after the paint tool has saved, because the tool writes the whole file anew.
        // The manifest keeps the old origin here, so the import has to prefer the chunk for the
        // edit to land rightly.
        write_file(path(), with_grab(read_file(path()), to));
        moved_to = to;
    }
};

// One row of the table: `edit` changes the files, `options` go at the end of the import's command
// line, and `expected` is called after the import with the sprite as the original file drew it.
struct PaintEdit {
    std::string name;
    std::function<void(Canvas&)> edit;
    std::vector<std::string> options;
    // What the sprite must draw once imported, from what it drew before.
    std::function<SpriteView(const SpriteView& before, const Canvas&)> expected;
};

// For edits that shift pixels and origin alike, or that change nothing the import keeps: places
// are counted from the origin, so the view stays equal.
SpriteView as_before(const SpriteView& before, const Canvas&) { return before; }

// Leaves out each place drawn in `colour`. Once a picture is flattened, a pixel the sprite itself
// drew in the background's colour can't be told from the background, so it is expected to go as
// well.
SpriteView without(const SpriteView& before, const Colour& colour)
{
    SpriteView view;
    for (const auto& [place, drawn] : before)
        if (drawn != colour) view[place] = drawn;
    return view;
}

// The edited picture's pixels of alpha 128 and more, around the origin it was given.
SpriteView as_the_picture(const SpriteView&, const Canvas& canvas)
{
    const ReadPicture read = load_picture(canvas.path());
    SpriteView view;
    for (std::int32_t y = 0; y < read.height; ++y)
        for (std::int32_t x = 0; x < read.width; ++x) {
            // Four bytes a pixel, row by row: in a picture 10 wide, pixel (3, 2) starts at byte 4
            // * (2 * 10 + 3) = 92.
            const std::uint8_t* p =
                &read.rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(read.width) + x)];
            // Places are relative to the origin: with the origin at (10, 8), pixel (12, 5) is
            // stored under (2, -3). Fainter pixels get no entry, which is how a view says that
            // nothing is drawn there.
            if (p[3] >= DEFAULT_ALPHA_THRESHOLD)
                view[{x - canvas.moved_to.x, y - canvas.moved_to.y}] = {p[0], p[1], p[2]};
        }
    return view;
}

// Two colours of the palette that differ, for a picture drawn from scratch.
std::pair<Colour, Colour> two_colours(const WideColours& colours)
{
    // The search depends on the palette alone, so the edit that draws with the pair and the
    // expectation that checks it get the same two colours. Index 0 is never considered.
    const Colour first = colour_of(colours, 1);
    // The counter is wider than a byte because it has to reach 256 to end the loop; a byte would
    // wrap from 255 to 0.
    for (std::size_t index = 2; index < 256; ++index)
        if (colour_of(colours, static_cast<std::uint8_t>(index)) != first)
            return {first, colour_of(colours, static_cast<std::uint8_t>(index))};
    throw std::logic_error("a palette of one colour");
}

// These must agree with the background given to `flatten` and with the colour given to
// --transparent in the same row of the table.
constexpr Colour BLACK{0, 0, 0};
constexpr Colour WHITE{255, 255, 255};

// Blends the picture onto the background first and drops the alpha channel after. Dropping it
// alone would bring out whatever colours the transparent pixels happen to hold. The PNG24 prefix
// asks for plain RGB output.
void flatten(const Canvas& canvas, const std::string& background)
{
    imagemagick({canvas.path(), "-background", background, "-alpha", "remove", "-alpha", "off",
                 "PNG24:" + canvas.path()});
}

// Puts six transparent columns before the first one, so a pixel at column 4 moves to column 10 and
// the height stays. The origin is left alone: a caller that wants the sprite unmoved must add 6 to
// origin_x itself.
void grow_on_the_left(const Canvas& canvas)
{
    imagemagick({canvas.path(), "-background", "none", "-gravity", "west", "-splice", "6x0", canvas.path()});
}

// Edge pixels made see-through in part, and a faint halo of their colours
// around them, as a soft brush or an antialiased selection leaves them.
const std::string SOFT_EDGES = R"(
picture = Image.open(sys.argv[1]).convert('RGBA')
width, height = picture.size
before = picture.load()
softened = picture.copy()
after = softened.load()
for y in range(height):
    for x in range(width):
        around = [before[x + dx, y + dy] for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))
                  if 0 <= x + dx < width and 0 <= y + dy < height]
        r, g, b, a = before[x, y]
        if a == 255 and any(p[3] == 0 for p in around):
            after[x, y] = (r, g, b, 200)
        drawn = [p for p in around if p[3] == 255]
        if a == 0 and drawn:
            after[x, y] = drawn[0][:3] + (60,)
softened.save(sys.argv[1])
)";

// In each row the tool runs before the origin is moved. The soft edges expect the sprite as before
// because an alpha of 200 is above the threshold of 128, so the pixel stays drawn, while the
// halo's 60 is below it and vanishes.
const std::vector<PaintEdit> PAINT_EDITS{
    {"GrownOnTheLeftOriginMovedInTheManifest",
     [](Canvas& c) {
         grow_on_the_left(c);
         c.move_origin_in_manifest({c.origin.x + 6, c.origin.y});
     },
     {}, as_before},
    {"GrownOnTheLeftOriginMovedInGrab",
     [](Canvas& c) {
         grow_on_the_left(c);
         c.move_origin_in_grab({c.origin.x + 6, c.origin.y});
     },
     {}, as_before},
    {"ResizedTo150PercentAroundTheOrigin",
     [](Canvas& c) {
         // The point filter copies whole pixels. A smoothing filter would blend neighbours into
         // colours the palette may lack, and the sprite could then not equal the picture.
         imagemagick({c.path(), "-filter", "point", "-resize", "150%", c.path()});
         // Whole-number division drops the half, so 7 becomes 10. That does no harm, as the
         // expectation counts from this same rounded origin.
         c.move_origin_in_manifest({c.origin.x * 3 / 2, c.origin.y * 3 / 2});
     },
     {}, as_the_picture},
    {"FlippedAroundTheOrigin",
     [](Canvas& c) {
         imagemagick({c.path(), "-flop", c.path()});
         // Column x lands on width - 1 - x, and so does the origin. With width 20 and origin 8,
         // the new origin is 11; a pixel at column 11, three to the right, lands on column 8,
         // three to the left.
         c.move_origin_in_manifest({c.width - 1 - c.origin.x, c.origin.y});
     },
     {},
     [](const SpriteView& before, const Canvas&) {
         SpriteView view;
         for (const auto& [place, colour] : before) view[{-place.first, place.second}] = colour;
         return view;
     }},
    {"DrawnFromScratchWithItsOriginSet",
     [](Canvas& c) {
         const auto [outer, inner] = two_colours(c.colours);
         // Rectangle corners are inclusive, so the outer one fills all 40 x 30 pixels and the
         // inner one columns 10 to 29 and rows 10 to 19. Antialiasing is off to keep the picture
         // to two colours.
         imagemagick({"-size", "40x30", "xc:none", "+antialias", "-fill", hex(outer), "-draw", "rectangle 0,0 39,29",
                      "-fill", hex(inner), "-draw", "rectangle 10,10 29,19", "PNG32:" + c.path()});
         c.move_origin_in_grab({20, 15});
     },
     {},
     [](const SpriteView&, const Canvas& c) {
         const auto [outer, inner] = two_colours(c.colours);
         SpriteView view;
         // The drawing seen from origin (20, 15): columns 0 to 39 become -20 to 19, rows 0 to 29
         // become -15 to 14, and the inner rectangle spans -10 to 9 by -5 to 4.
         for (std::int32_t y = -15; y < 15; ++y)
             for (std::int32_t x = -20; x < 20; ++x)
                 view[{x, y}] = x >= -10 && x < 10 && y >= -5 && y < 5 ? inner : outer;
         return view;
     }},
    {"FlattenedOnBlack", [](Canvas& c) { flatten(c, "black"); }, {"--transparent", "#000000"},
     [](const SpriteView& before, const Canvas&) { return without(before, BLACK); }},
    {"FlattenedOnWhite", [](Canvas& c) { flatten(c, "white"); }, {"--transparent", "ffffff"},
     [](const SpriteView& before, const Canvas&) { return without(before, WHITE); }},
    {"SoftAlphaAroundTheEdges", [](Canvas& c) { pillow(SOFT_EDGES, c.path()); }, {}, as_before},
    {"OriginMovedAloneMovesTheSprite", [](Canvas& c) { c.move_origin_in_manifest({c.origin.x + 3, c.origin.y}); },
     {},
     [](const SpriteView& before, const Canvas&) {
         SpriteView view;
         // The pixels stay put while the origin goes three columns right, so each is now three
         // further left of it: one at 5 moves to 2.
         for (const auto& [place, colour] : before) view[{place.first - 3, place.second}] = colour;
         return view;
     }},
};

class PaintProgramEdit : public ::testing::TestWithParam<KindCase> {};

TEST_P(PaintProgramEdit, LandsAroundTheOriginWhereItWasDrawn)
{
    TempDir dir;
    const fs::path data = dir / GetParam().name;
    const Bytes original = GetParam().make().bytes;
    write_file(data, original);
    // Exported once and then only copied from, so that each edit starts with the same pictures and
    // manifest.
    const fs::path before = dir / "before";
    ASSERT_EQ(run_exporter({data.string(), "--out", before.string()}).status, 0);
    const nlohmann::json rows = nlohmann::json::parse(read_file(before / "manifest.json"));
    // Row 1 lies in the first table with sprites behind it.
    const nlohmann::json& row = rows.at(1);
    // The record's place in the original file, used below to tell which directory entries draw the
    // edited sprite.
    const auto offset = row.at("offset").get<std::int32_t>();
    const WideColours colours = widen_palette(*palette_named(row.at("palette").get<std::string>()));
    const std::vector<std::int32_t> old_offsets = read_back(original, GetParam().name).offsets;

    for (const PaintEdit& edit : PAINT_EDITS) {
        SCOPED_TRACE(edit.name);
        TempDir work;
        fs::copy(before, work / "pictures");
        Canvas canvas{work / "pictures",
                      row.at("picture").get<std::string>(),
                      {row.at("origin_x").get<std::int32_t>(), row.at("origin_y").get<std::int32_t>()},
                      row.at("width").get<std::int32_t>(),
                      row.at("height").get<std::int32_t>(),
                      colours,
                      {}};
        // An edit that leaves the origin alone never sets this, and it would otherwise stay at its
        // default rather than at the export's origin.
        canvas.moved_to = canvas.origin;
        edit.edit(canvas);

        const fs::path result = work / GetParam().name;
        std::vector<std::string> args{data.string(), (work / "pictures").string(), "--out", result.string()};
        args.insert(args.end(), edit.options.begin(), edit.options.end());
        const Ran ran = run_import_args(args);
        // Stops the test for this data file when the import fails, since everything below reads
        // the file it should have written.
        ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;

        const Bytes written = read_file(result);
        const std::vector<std::int32_t> new_offsets = read_back(written, GetParam().name).offsets;
        // Must hold before the loop below, which uses one index for both lists.
        ASSERT_EQ(new_offsets.size(), old_offsets.size());
        const SpriteView wanted = edit.expected(record_view(original, offset, colours), canvas);
        // Entries are paired by position, not by offset, because a record may lie elsewhere in the
        // new file once a sprite changes length. Entries that shared the edited record's offset
        // must all draw the edit; the others must draw what they drew before.
        for (std::size_t i = 0; i < old_offsets.size(); ++i) {
            SCOPED_TRACE("directory entry " + std::to_string(i));
            const SpriteView now = record_view(written, new_offsets[i], colours);
            EXPECT_EQ(now, old_offsets[i] == offset ? wanted : record_view(original, old_offsets[i], colours));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PaintProgramEdit, ::testing::ValuesIn(every_kind()), kind_case_name);
INSTANTIATE_TEST_SUITE_P(SampleFiles, PaintProgramEdit, ::testing::ValuesIn(sample_files()), kind_case_name);


// The message is compared with the whole of standard error, so an additional warning fails the
// case just as a missing one does.
struct Warned {
    std::string name;
    std::function<void(Canvas&)> edit;
    std::vector<std::string> options;
    // What standard error says, from the canvas's size and origin; empty: nothing.
    std::function<std::string(const Canvas&)> message;
};

std::string place(PictureOrigin origin)
{
    return "(" + std::to_string(origin.x) + ", " + std::to_string(origin.y) + ")";
}

// Each import goes ahead, with a word on what is likely not what was meant.
TEST(PaintProgramWarning, WhatIsLikelyAMistakeGetsAWarningNamingThePicture)
{
    TempDir dir;
    write_file(dir / "FIGHTER.WC1", fighter_file(71).bytes);
    ASSERT_EQ(run_exporter({(dir / "FIGHTER.WC1").string(), "--out", (dir / "before").string()}).status, 0);
    // Row 1 has to be the row of FIGHTER_0001.png, as both the prefix below and the canvas name
    // that picture outright.
    const nlohmann::json row = nlohmann::json::parse(read_file(dir / "before" / "manifest.json")).at(1);
    const std::string prefix = "glymr-import: warning: FIGHTER_0001.png: ";
    for (const Warned& c : std::vector<Warned>{
             {"FlattenedWithoutTransparent", [](Canvas& canvas) { flatten(canvas, "black"); }, {},
              [&](const Canvas&) {
                  return prefix + "drawn over its whole box: was its background flattened? see --transparent\n";
              }},
             {"QuietSaysNothing", [](Canvas& canvas) { flatten(canvas, "black"); }, {"--quiet"},
              [](const Canvas&) { return ""; }},
             {"GrownWithTheOriginLeftWhereItWas", grow_on_the_left, {},
              [&](const Canvas& canvas) {
                  // The 6 is the number of columns `grow_on_the_left` adds; the two must change
                  // together.
                  return prefix + "now " + std::to_string(canvas.width + 6) + " x " + std::to_string(canvas.height) +
                         ", was " + std::to_string(canvas.width) + " x " + std::to_string(canvas.height) +
                         ", with the origin still at " + place(canvas.origin) + " from its top left corner; " +
                         "if the art moved on the canvas, give the origin's new place as origin_x, origin_y in " +
                         "manifest.json\n";
              }},
             {"LargerThanTheScreen",
              [](Canvas& canvas) {
                  // The exclamation mark makes ImageMagick take 400 x 300 as it stands instead of
                  // keeping the picture's proportions, so the numbers in the message don't depend
                  // on the sprite's shape.
                  imagemagick({canvas.path(), "-filter", "point", "-resize", "400x300!", canvas.path()});
                  canvas.move_origin_in_manifest({200, 150});
              },
              {},
              [&](const Canvas&) {
                  // From origin (200, 150) in 400 x 300: right is 400 - 1 - 200 = 199 and bottom
                  // 300 - 1 - 150 = 149. The origin's own column counts too, so 199 + 200 + 1 =
                  // 400.
                  return prefix + "its extents (right 199, left 200, top 150, bottom 149) make it 400 x 300, beyond " +
                         "the 320 x 200 screen\n";
              }},
             {"GrabAndManifestDisagree",
              [](Canvas& canvas) {
                  // Two different shifts, neither of them the export's origin, so the message
                  // shows which number came from which source.
                  canvas.move_origin_in_manifest({canvas.origin.x + 2, canvas.origin.y});
                  canvas.move_origin_in_grab({canvas.origin.x + 1, canvas.origin.y});
              },
              {},
              [&](const Canvas& canvas) {
                  return prefix + "its grAb chunk puts the origin at " + place({canvas.origin.x + 1, canvas.origin.y}) +
                         ", manifest.json at " + place({canvas.origin.x + 2, canvas.origin.y}) +
                         "; the grAb chunk's is taken\n";
              }},
         }) {
        SCOPED_TRACE(c.name);
        TempDir work;
        fs::copy(dir / "before", work / "pictures");
        // `moved_to` keeps its default unless an edit sets it; the messages use only `origin`,
        // `width` and `height`, which no edit alters.
        Canvas canvas{work / "pictures",
                      "FIGHTER_0001.png",
                      {row.at("origin_x").get<std::int32_t>(), row.at("origin_y").get<std::int32_t>()},
                      row.at("width").get<std::int32_t>(),
                      row.at("height").get<std::int32_t>(),
                      widen_palette(WC1),
                      {}};
        c.edit(canvas);
        std::vector<std::string> args{(dir / "FIGHTER.WC1").string(), (work / "pictures").string(), "--out",
                                      (work / "NEW.WC1").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Ran ran = run_import_args(args);
        EXPECT_EQ(ran.status, IMPORT_WRITTEN);
        EXPECT_EQ(ran.err, c.message(canvas));
    }
}


// A record drawn over its whole box is exported without a transparent pixel,
// as a flattened picture is saved: untouched, it stays as it is though the
// key names one of its colours, by index or by colour.
TEST(PaintProgramKey, AnExportOfARecordDrawnOverItsWholeBoxStaysAsItIs)
{
    IndexedPicture solid = blank_picture(6, 4);
    for (std::size_t at = 0; at < solid.pixels.size(); ++at) {
        // Columns 0 to 2 get index 1 and columns 3 to 5 index 2: at 8, the remainder is 2, hence
        // index 1.
        solid.pixels[at] = at % 6 < 3 ? 1 : 2;
        solid.drawn[at] = 1;
    }
    SpriteTable table;
    table.sprites.push_back(encode_sprite(solid, 3, 2));
    TempDir dir;
    write_file(dir / "SOLID.WC1", write_nested_shape_file({table}).bytes);
    ASSERT_EQ(run_exporter({(dir / "SOLID.WC1").string(), "--out", (dir / "pictures").string()}).status, 0);
    const Colour one = colour_of(widen_palette(WC1), 1);
    // Both keys name the same colour. Were the key applied to the untouched picture, its left half
    // would turn transparent and the record would count as changed.
    for (const std::string& key : {std::string{"index:1"}, hex(one)}) {
        SCOPED_TRACE(key);
        // A dry run needs no output path here, and still ends with the status of a successful
        // import.
        const Ran ran = run_import_args({(dir / "SOLID.WC1").string(), (dir / "pictures").string(), "--dry-run",
                                         "--transparent", key});
        EXPECT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        EXPECT_NE(ran.out.find("0 of 1 pictures changed"), std::string::npos) << ran.out;
    }
}

// The box the viewer frames with `f` stays where it lay on the picture when
// only the origin moves: three columns less on the right, three more on the left.
TEST(PaintProgramOrigin, MovedAloneKeepsTheDeclaredAreaOnThePicture)
{
    TempDir dir;
    const Bytes original = fighter_file(71).bytes;
    write_file(dir / "FIGHTER.WC1", original);
    ASSERT_EQ(run_exporter({(dir / "FIGHTER.WC1").string(), "--out", (dir / "p").string()}).status, 0);
    const nlohmann::json rows = nlohmann::json::parse(read_file(dir / "p" / "manifest.json"));
    // Moving the origin three columns right takes 3 from the right extent, so the test needs a
    // sprite with at least that much to keep the extent from going below zero.
    const auto wide =
        std::find_if(rows.begin(), rows.end(), [](const nlohmann::json& row) { return row.at("right") >= 3; });
    ASSERT_NE(wide, rows.end());
    // The position in the directory finds the record again after the import, when its offset may
    // be another.
    const auto index = wide->at("index").get<std::size_t>();
    const SpriteHeader before = measure_sprite(image_of(original), wide->at("offset")).header;
    // Size, colours and `moved_to` are left empty because moving the origin in the manifest uses
    // only the folder, the picture's name and the new origin.
    Canvas canvas{dir / "p", wide->at("picture"), {wide->at("origin_x"), wide->at("origin_y")}, 0, 0, {}, {}};
    canvas.move_origin_in_manifest({canvas.origin.x + 3, canvas.origin.y});
    const fs::path result = dir / "NEW.WC1";
    ASSERT_EQ(run_import_args({(dir / "FIGHTER.WC1").string(), (dir / "p").string(), "--out", result.string()}).status,
              IMPORT_WRITTEN);
    const Bytes written = read_file(result);
    const SpriteHeader after =
        measure_sprite(image_of(written), read_back(written, "FIGHTER.WC1").offsets[index]).header;
    // What one side loses the other gains: extents of right 10 and left 8 become 7 and 11, and
    // their sum of 18, and so the width, stays the same.
    EXPECT_EQ(after.right, before.right - 3);
    EXPECT_EQ(after.left, before.left + 3);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.bottom, before.bottom);
}

}  // namespace
}  // namespace glymr::testing
