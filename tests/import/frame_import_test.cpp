// Sheets and animations back into the data file: untouched ones, and an
// aligned export, give it back byte for byte for every kind; frames edited
// on the sheet land where they were drawn, as the viewer decodes them; a
// frame drawn outside its cell, a sheet to look at, and an animation an
// editor dropped or merged frames of are one error each, nothing written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "import/import_fixtures.h"
#include "palette/palettes.h"

namespace glymr::testing {
namespace {

namespace fs = std::filesystem;

class FrameTest : public KindTest {
protected:
    std::filesystem::path sheet(const std::filesystem::path& folder) const { return folder / (stem() + "_sheet.png"); }
    std::filesystem::path gif(const std::filesystem::path& folder) const { return folder / (stem() + ".gif"); }
    Ran import_from(const std::vector<std::string>& how, const std::filesystem::path& result) const
    {
        std::vector<std::string> args{data().string(), "--out", result.string()};
        args.insert(args.end(), how.begin(), how.end());
        return run_import_args(args);
    }
};

// ---- the untouched round trip ----------------------------------------------

class UntouchedFrames : public FrameTest {};

TEST_P(UntouchedFrames, GiveTheFileBackByteForByte)
{
    struct Way {
        const char* name;
        std::vector<std::string> exported;
        // What the import is given, from the export's folder; and what a
        // program does to it in between.
        std::function<std::vector<std::string>(const fs::path& folder)> imported;
    };
    const Way ways[] = {
        {"sheet", {"--sheet"},
         [&](const fs::path& f) { return std::vector<std::string>{"--sheet", sheet(f).string()}; }},
        {"gif", {"--gif"}, [&](const fs::path& f) { return std::vector<std::string>{"--gif", gif(f).string()}; }},
        // Saved again as editors save animations: frames cut to what
        // changes, at offsets, with their own disposal.
        {"gif_optimised",
         {"--gif"},
         [&](const fs::path& f) {
             imagemagick({gif(f).string(), "-coalesce", "-layers", "optimize", gif(f).string()});
             return std::vector<std::string>{"--gif", gif(f).string()};
         }},
        {"aligned", {"--aligned"}, [](const fs::path& f) { return std::vector<std::string>{f.string()}; }},
        {"aligned_bmp",
         {"--aligned", "--format", "bmp", "--background", "0"},
         [](const fs::path& f) { return std::vector<std::string>{f.string()}; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const fs::path folder = dir_ / way.name;
        const Ran exported = export_to(folder, way.exported);
        ASSERT_EQ(exported.status, 0) << exported.err;
        const fs::path result = dir_ / (std::string(way.name) + "_" + GetParam().name);
        const Ran ran = import_from(way.imported(folder), result);
        EXPECT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        EXPECT_EQ(read_file(result), original_.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, UntouchedFrames, ::testing::ValuesIn(every_kind()), kind_case_name);
INSTANTIATE_TEST_SUITE_P(SampleFiles, UntouchedFrames, ::testing::ValuesIn(sample_files()), kind_case_name);

// ---- frames edited on the sheet ---------------------------------------------

// One frame of the sheet, as the list gives it.
struct Cell {
    std::string name;
    std::int32_t x = 0, y = 0, w = 0, h = 0;
    std::int32_t origin_x = 0, origin_y = 0;
};

std::vector<Cell> cells_of(const fs::path& list)
{
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(read_file(list));
    std::vector<Cell> cells;
    for (const auto& [name, frame] : json.at("frames").items()) {
        const auto& rect = frame.at("frame");
        const auto& origin = frame.at("glymmer").at("origin");
        cells.push_back({name, rect.at("x"), rect.at("y"), rect.at("w"), rect.at("h"), origin.at("x"), origin.at("y")});
    }
    return cells;
}

// What the sheet shows in a cell, around the cell's origin point.
SpriteView cell_view(ReadPicture& sheet, const Cell& cell)
{
    SpriteView view;
    for (std::int32_t y = 0; y < cell.h; ++y)
        for (std::int32_t x = 0; x < cell.w; ++x) {
            const std::uint8_t* p = pixel(sheet, cell.x + x, cell.y + y);
            if (p[3] != 0) view[{x - cell.origin_x, y - cell.origin_y}] = {p[0], p[1], p[2]};
        }
    return view;
}

void paint(ReadPicture& sheet, const Cell& cell, std::int32_t x, std::int32_t y, const Colour& colour)
{
    std::uint8_t* p = pixel(sheet, cell.x + x, cell.y + y);
    std::copy(colour.begin(), colour.end(), p);
    p[3] = 255;
}

// A colour of the palette that the cell does not show.
Colour unused_colour(const WideColours& colours, const SpriteView& view)
{
    for (std::size_t index = 1; index < 256; ++index) {
        const Colour colour = colour_of(colours, static_cast<std::uint8_t>(index));
        if (std::none_of(view.begin(), view.end(), [&](const auto& drawn) { return drawn.second == colour; }))
            return colour;
    }
    throw std::logic_error("a sprite of every colour");
}

struct SheetEdit {
    std::string name;
    // Edits the cell; gives what the sprite must draw once imported.
    std::function<SpriteView(ReadPicture& sheet, const Cell& cell, const WideColours& colours)> edit;
    // Picks the cell: whether the edit has room in it.
    std::function<bool(ReadPicture& sheet, const Cell& cell)> fits = [](ReadPicture&, const Cell&) { return true; };
};

// The box of what a cell draws, in its own pixels.
struct Drawn {
    std::int32_t left, top, right, bottom;
};

Drawn drawn_box(ReadPicture& sheet, const Cell& cell)
{
    Drawn box{cell.w, cell.h, -1, -1};
    for (std::int32_t y = 0; y < cell.h; ++y)
        for (std::int32_t x = 0; x < cell.w; ++x)
            if (pixel(sheet, cell.x + x, cell.y + y)[3] != 0)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
}

const std::vector<SheetEdit> SHEET_EDITS{
    {"Repainted",
     [](ReadPicture& sheet, const Cell& cell, const WideColours& colours) {
         SpriteView view = cell_view(sheet, cell);
         const Colour ink = unused_colour(colours, view);
         for (auto& [place, colour] : view) {
             colour = ink;
             paint(sheet, cell, place.first + cell.origin_x, place.second + cell.origin_y, ink);
         }
         return view;
     }},
    {"GrownWithinItsCell",
     [](ReadPicture& sheet, const Cell& cell, const WideColours& colours) {
         SpriteView view = cell_view(sheet, cell);
         const Colour ink = unused_colour(colours, view);
         // A column from the cell's left edge to its right one, through the origin's row.
         for (std::int32_t x = 0; x < cell.w; ++x) {
             paint(sheet, cell, x, cell.origin_y, ink);
             view[{x - cell.origin_x, 0}] = ink;
         }
         return view;
     },
     [](ReadPicture& sheet, const Cell& cell) {
         const Drawn box = drawn_box(sheet, cell);
         return box.left > 0 || box.right < cell.w - 1;
     }},
    {"MovedFromItsOrigin",
     [](ReadPicture& sheet, const Cell& cell, const WideColours&) {
         const SpriteView before = cell_view(sheet, cell);
         for (const auto& [place, colour] : before) pixel(sheet, cell.x + place.first + cell.origin_x,
                                                          cell.y + place.second + cell.origin_y)[3] = 0;
         SpriteView moved;
         for (const auto& [place, colour] : before) {
             paint(sheet, cell, place.first + cell.origin_x + 2, place.second + cell.origin_y + 1, colour);
             moved[{place.first + 2, place.second + 1}] = colour;
         }
         return moved;
     },
     [](ReadPicture& sheet, const Cell& cell) {
         const Drawn box = drawn_box(sheet, cell);
         return box.right >= 0 && box.right + 2 < cell.w && box.bottom + 1 < cell.h;
     }},
};

class EditedSheet : public FrameTest {};

TEST_P(EditedSheet, FramesLandWhereTheyWereDrawnAndTheRestStays)
{
    const fs::path before = dir_ / "before";
    ASSERT_EQ(export_to(before, {"--sheet"}).status, 0);
    const WideColours colours = widen_palette(*palette_for_kind(read_back(original_.bytes, GetParam().name).detection.kind));
    for (const SheetEdit& edit : SHEET_EDITS) {
        SCOPED_TRACE(edit.name);
        TempDir work;
        fs::copy(before, work / "pictures");
        ReadPicture picture = load_picture(sheet(work / "pictures"));
        const std::vector<Cell> cells = cells_of(work / "pictures" / (stem() + "_sheet.json"));
        const auto cell =
            std::find_if(cells.begin() + 1, cells.end(), [&](const Cell& c) { return edit.fits(picture, c); });
        ASSERT_NE(cell, cells.end()) << "no cell has room for the edit";
        const SpriteView expected = edit.edit(picture, *cell, colours);
        save_rgba(sheet(work / "pictures"), picture);

        const fs::path result = work / GetParam().name;
        const Bytes manifest = read_file(work / "pictures" / "manifest.json");
        const Ran ran = import_from({"--sheet", sheet(work / "pictures").string()}, result);
        ASSERT_EQ(ran.status, IMPORT_WRITTEN) << ran.err;
        EXPECT_NE(ran.out.find(cell->name + ": "), std::string::npos) << ran.out;
        // The folder's pictures are not the frames put back: its manifest
        // still describes the old file, so that no round from it undoes them.
        EXPECT_EQ(read_file(work / "pictures" / "manifest.json"), manifest);
        EXPECT_NE(ran.err.find("manifest.json still describes"), std::string::npos) << ran.err;
        // Exported again: the edited sprite as the viewer decodes it, every
        // other picture as before.
        const fs::path after = work / "after";
        ASSERT_EQ(run_exporter({result.string(), "--scan", "--out", after.string()}).status, 0);
        const nlohmann::json rows = nlohmann::json::parse(read_file(after / "manifest.json"));
        for (const auto& row : rows) {
            const std::string name = row.at("picture");
            if (name == cell->name)
                EXPECT_EQ(record_view(read_file(result), row.at("offset"), colours), expected);
            else
                EXPECT_EQ(read_file(after / name), read_file(before / name)) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EditedSheet, ::testing::ValuesIn(every_kind()), kind_case_name);

// ---- what is refused ---------------------------------------------------------

struct Refusal {
    std::string name;
    std::vector<std::string> exported;
    // Spoils the export in `folder` of `stem`; gives the import's options.
    std::function<std::vector<std::string>(const fs::path& folder, const std::string& stem)> spoil;
    std::string problem;
};

void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

class RefusedFrames : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedFrames, AreOneErrorAndNothingWritten)
{
    TempDir dir;
    write_file(dir / "FIGHTER.WC1", fighter_file(21).bytes);
    const fs::path folder = dir / "pictures";
    ASSERT_EQ(run_exporter({(dir / "FIGHTER.WC1").string(), "--out", folder.string(), GetParam().exported[0],
                            GetParam().exported.size() > 1 ? GetParam().exported[1] : "--quiet"})
                  .status,
              0);
    std::vector<std::string> args{(dir / "FIGHTER.WC1").string(), "--out", (dir / "NEW.WC1").string()};
    for (const std::string& option : GetParam().spoil(folder, "FIGHTER")) args.push_back(option);
    const Ran ran = run_import_args(args);
    EXPECT_EQ(ran.status, IMPORT_FAILED);
    EXPECT_NE(ran.err.find(GetParam().problem), std::string::npos) << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_FALSE(fs::exists(dir / "NEW.WC1"));
}

std::vector<std::string> sheet_of(const fs::path& folder) { return {"--sheet", (folder / "FIGHTER_sheet.png").string()}; }
std::vector<std::string> gif_of(const fs::path& folder) { return {"--gif", (folder / "FIGHTER.gif").string()}; }

INSTANTIATE_TEST_SUITE_P(
    Frames, RefusedFrames,
    ::testing::Values(
        Refusal{"DrawnOutsideItsCell",
                {"--sheet"},
                [](const fs::path& folder, const std::string&) {
                    // One pixel right of the second cell, in the gap before the third.
                    const std::vector<Cell> cells = cells_of(folder / "FIGHTER_sheet.json");
                    ReadPicture sheet = load_picture(folder / "FIGHTER_sheet.png");
                    paint(sheet, cells[1], cells[1].w, cells[1].origin_y, {255, 255, 255});
                    save_rgba(folder / "FIGHTER_sheet.png", sheet);
                    return sheet_of(folder);
                },
                "FIGHTER_0001.png is drawn outside its cell"},
        Refusal{"ASheetToLookAt", {"--sheet", "--checkerboard"},
                [](const fs::path& folder, const std::string&) { return sheet_of(folder); },
                "its sheet was written to look at"},
        Refusal{"AGifFrameDropped",
                {"--gif"},
                [](const fs::path& folder, const std::string&) {
                    imagemagick({(folder / "FIGHTER.gif").string(), "-coalesce", "-delete", "2",
                                 (folder / "FIGHTER.gif").string()});
                    return gif_of(folder);
                },
                "FIGHTER.gif has 6 frames, its frame list 7: FIGHTER_0002.png was dropped"},
        Refusal{"GifFramesMerged",
                {"--gif"},
                [](const fs::path& folder, const std::string&) {
                    // Frame 3 made the same as frame 2, then merged as editors do.
                    const std::string gif = (folder / "FIGHTER.gif").string();
                    imagemagick({gif, "-coalesce", "(", "-clone", "2", ")", "-swap", "3", "+delete", "-layers",
                                 "RemoveDups", gif});
                    return gif_of(folder);
                },
                "the editor merged FIGHTER_0002.png and FIGHTER_0003.png into its frame 2 (200 ms)"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace glymr::testing
