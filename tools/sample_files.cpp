#include "sample_files.h"

#include <stdexcept>

#include "palette/palettes.h"
#include "sample_canvas.h"
#include "sample_cockpit.h"
#include "sample_colours.h"
#include "sample_effects.h"
#include "sample_lettering.h"
#include "sample_mesh.h"
#include "sample_ships.h"

namespace glymr::samples {

namespace {

// Shape files announce their role by the number of their tables.
constexpr std::size_t FIGHTER_TABLES = 3;
constexpr std::size_t COCKPIT_TABLES = 10;
constexpr std::size_t CAPSHIP_TABLES = 41;

constexpr double FIGHTER_SCALE = 20;
constexpr double CAPSHIP_SCALE = 13;

constexpr Colour GOLD_TOP{63, 60, 30};
constexpr Colour GOLD_BOTTOM{50, 28, 4};
constexpr Colour DARK_OUTLINE{6, 3, 1};

std::vector<ByteString> records(const std::vector<SpriteArt>& arts, PaletteMatcher& matcher)
{
    std::vector<ByteString> out;
    for (const SpriteArt& art : arts) out.push_back(sprite_record(art, matcher));
    return out;
}

// The ship from `views` directions evenly round it, starting with the three
// quarters view, nose to the front right, that a file opens with.
std::vector<SpriteArt> turntable(const Mesh& ship, int views, double elevation, double scale)
{
    constexpr double first_yaw = 45;
    std::vector<SpriteArt> arts;
    for (int i = 0; i < views; ++i)
        arts.push_back(render_mesh(ship, {first_yaw + 360.0 * i / views, elevation, scale}));
    return arts;
}

std::vector<SpriteArt> explosion(int frames)
{
    std::vector<SpriteArt> arts;
    for (int i = 0; i < frames; ++i) arts.push_back(explosion_frame(i, frames));
    return arts;
}

// Each art's origin moved to screen (x, y) of a sprite drawn at screen (0, 0).
std::vector<SpriteArt> all_placed_at(std::vector<SpriteArt> arts, std::int32_t x, std::int32_t y)
{
    for (SpriteArt& art : arts) art = placed_at(std::move(art), x, y);
    return arts;
}

// Screen-positioned art (origin at screen (0, 0)) for a kind whose sprites
// are drawn with the origin at the centre of the screen.
std::vector<SpriteArt> for_centred_origin(std::vector<SpriteArt> arts)
{
    return all_placed_at(std::move(arts), -160, -100);
}

// Screen-centred art for a kind whose sprites are drawn with the origin at
// the top-left corner of the screen.
std::vector<SpriteArt> for_corner_origin(std::vector<SpriteArt> arts)
{
    return all_placed_at(std::move(arts), 160, 100);
}

WrittenFile fighter_file()
{
    PaletteMatcher colours(WC1);
    const Mesh ship = fighter_mesh();
    std::vector<SpriteTable> tables(FIGHTER_TABLES);
    tables[0].sprites = records(turntable(ship, 16, 20, FIGHTER_SCALE), colours);
    tables[1].sprites = records(turntable(ship, 8, 55, FIGHTER_SCALE), colours);
    tables[2].sprites = records(turntable(ship, 8, -25, FIGHTER_SCALE), colours);
    // The ship blowing up, stored behind the last view where only Enter finds it.
    const std::vector<SpriteArt> blast = explosion(6);
    tables[2].hidden = records({blast[1], blast[3], blast[5]}, colours);
    return write_nested_shape_file(tables);
}

WrittenFile capship_file()
{
    PaletteMatcher colours(WC2);
    const Mesh ship = capship_mesh();
    std::vector<SpriteTable> tables(CAPSHIP_TABLES);
    const std::vector<SpriteArt> around = turntable(ship, CAPSHIP_TABLES - 1, 15, CAPSHIP_SCALE);
    for (std::size_t i = 0; i < around.size(); ++i) tables[i].sprites = records({around[i]}, colours);
    tables.back().sprites =
        records({render_mesh(ship, {30, 75, CAPSHIP_SCALE}), render_mesh(ship, {-30, -40, CAPSHIP_SCALE}),
                 render_mesh(ship, {90, 5, CAPSHIP_SCALE})},
                colours);
    return write_nested_shape_file(tables);
}

WrittenFile cockpit_file()
{
    PaletteMatcher colours(WC1);
    std::vector<SpriteTable> tables{{records({cockpit_frame()}, colours), {}}};
    for (const std::vector<SpriteArt>& group : cockpit_instruments()) tables.push_back({records(group, colours), {}});
    // Detection reads the role from the table count.
    if (tables.size() != COCKPIT_TABLES) throw std::logic_error("a cockpit file needs ten tables");
    return write_nested_shape_file(tables);
}

WrittenFile ships_pak()
{
    PaletteMatcher colours(PRIV1);
    return write_nested_shape_file({
        {records(for_corner_origin(turntable(fighter_mesh(), 8, 25, FIGHTER_SCALE)), colours), {}},
        {records(for_corner_origin(turntable(freighter_mesh(), 8, 25, 14)), colours), {}},
        {records(for_corner_origin(turntable(capship_mesh(), 4, 30, 10)), colours), {}},
    });
}

WrittenFile sprites_shp()
{
    PaletteMatcher colours(PRIV1);
    std::vector<SpriteArt> arts = explosion(12);
    arts.push_back(spark(9, {63, 60, 40}));
    arts.push_back(spark(15, {40, 50, 63}));
    arts.push_back(lettering("GLYMMER", 4, GOLD_TOP, GOLD_BOTTOM, DARK_OUTLINE));
    arts.push_back(lettering("SAMPLE SPRITES", 2, {50, 56, 63}, {20, 28, 56}, {2, 2, 8}));
    SpriteTable table{records(arts, colours), {}};
    table.hidden =
        records({lettering("STORED BEHIND", 2, GOLD_TOP, GOLD_BOTTOM, DARK_OUTLINE), spark(21, FLAME)}, colours);
    return write_flat_shape_file(table);
}

WrittenFile chunks_iff()
{
    PaletteMatcher colours(PRIV1);
    const Mesh fighter = fighter_mesh();
    std::vector<SpriteArt> targets;
    for (int i = 0; i < 4; ++i) targets.push_back(tinted(render_mesh(fighter, {90.0 * i + 30, 20, 10}), DISPLAY_GREEN));
    std::vector<SpriteArt> brackets;
    for (double size : {60.0, 44.0, 30.0, 20.0}) brackets.push_back(target_brackets(size, LASER_RED));

    SpriteTable blast{records(explosion(6), colours), records({spark(11, FLAME)}, colours)};
    // File order differs from the order the tags are searched in, and SHAP
    // comes twice, so the directory's ordering shows.
    return write_iff_file({
        {"VSHP", {{records(turntable(freighter_mesh(), 4, 25, 14), colours), {}}}},
        {"SHAP",
         {{records(turntable(fighter, 8, 20, FIGHTER_SCALE), colours), {}},
          {records(turntable(fighter, 4, 60, FIGHTER_SCALE), colours), {}}}},
        {"CFRO", {{records(for_centred_origin({cockpit_frame()}), colours), {}}}},
        {"MFDSTARG", {{records(targets, colours), {}}}},
        {"TARGSEEK", {{records(brackets, colours), {}}}},
        {"GUNS", {{records(for_centred_origin(laser_fire()), colours), {}}}},
        {"SHAP", {blast}},
    });
}

}  // namespace

std::vector<SampleFile> make_sample_files()
{
    return {
        {"FIGHTER.WC1", fighter_file()}, {"CAPSHIP.WC2", capship_file()}, {"COCKPIT.WC1", cockpit_file()},
        {"SHIPS.PAK", ships_pak()},      {"SPRITES.SHP", sprites_shp()},  {"CHUNKS.IFF", chunks_iff()},
    };
}

}  // namespace glymr::samples
