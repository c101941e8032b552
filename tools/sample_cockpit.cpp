/*
 * Paints a cockpit frame and the instruments that light up on it, all in the coordinates of a 320
 * by 200 screen. Each instrument is painted on a full-screen canvas at its final place and then
 * cropped, which shifts the origin so that drawing it at (0, 0) puts it back there. The frame and
 * the instruments share the position constants below, so moving a constant moves the recess and
 * its contents together. Within a picture later fills cover earlier ones, so the order of the
 * calls matters.
 */
#include "sample_cockpit.h"

#include <array>
#include <cmath>
#include <string_view>
#include <tuple>
#include <numbers>

#include "sample_colours.h"
#include "sample_effects.h"
#include "sample_lettering.h"
#include "sample_mesh.h"
#include "sample_shapes.h"
#include "sample_ships.h"

namespace glymr::samples {

namespace {

// Where the instruments sit on the dashboard.
constexpr Point RADAR_CENTRE{160, 162};
// The frame cuts its recess to this same radius, with a rim 4 pixels wider.
constexpr double RADAR_RADIUS = 26;
// The boxes are in screen pixels. The frame adds a rim of 3 pixels around each, so neighbours need
// room for both rims.
constexpr double LEFT_SCREEN[] = {34, 140, 104, 190};  // left, top, right, bottom
constexpr double RIGHT_SCREEN[] = {216, 140, 286, 190};
constexpr double SPEED_SLOT[] = {118, 138, 127, 190};
constexpr double FUEL_SLOT[] = {193, 138, 202, 190};
constexpr Point SIGHT_CENTRE{160, 66};
constexpr double DASHBOARD_TOP = 118;

constexpr Colour SCREEN_DARK{2, 7, 4};
constexpr Colour DISPLAY_BLUE{22, 38, 63};
constexpr Colour WARNING_RED{63, 12, 8};
constexpr Colour AMBER{63, 44, 10};

// With the origin at (0, 0), canvas and screen coordinates are the same. Art whose first painted
// column is 134 leaves cropped with origin_x -134 and so is still drawn at column 134.
SpriteArt screen_canvas() { return {Canvas(320, 200), 0, 0}; }

Shape rectangle_of(const double (&box)[4]) { return rectangle(box[0], box[1], box[2], box[3]); }

// A ring between two angles, measured clockwise on the screen from straight up.
Shape ring_sector(Point centre, double inner, double outer, double from_degrees, double to_degrees)
{
    Shape shape = ring(centre, inner, outer);
    // The ring's own test is copied and captured by value, because the new test replaces it and
    // outlives this call.
    const auto in_ring = shape.contains;
    shape.contains = [=](double x, double y) {
        // Taking x first and y upwards makes straight up 0 and right 90, but the left half comes
        // out negative.
        double angle = std::atan2(x - centre.x, centre.y - y) * 180 / std::numbers::pi;
        // Brings the left half into ranges beyond 180: for a sector from 235 to 305, a point
        // straight left has -90, which becomes 270 and is inside. A sector from -35 to 35 works
        // too, as -20 is not below -35 and stays.
        if (angle < from_degrees) angle += 360;
        return in_ring(x, y) && angle >= from_degrees && angle <= to_degrees;
    };
    return shape;
}

SpriteArt radar(bool sweeping)
{
    SpriteArt art = screen_canvas();
    Canvas& c = art.canvas;
    fill(c, disc(RADAR_CENTRE, RADAR_RADIUS), SCREEN_DARK);
    // The sweep goes down before the rings, cross lines and contacts, which would otherwise be
    // hidden under it.
    if (sweeping) fill(c, ring_sector(RADAR_CENTRE, 0, RADAR_RADIUS, 20, 70), scaled(DISPLAY_GREEN, 0.45));
    // Rings at about 8.7, 17.3 and 25 pixels; the outermost is drawn 1 inside the radius so that
    // it stays on the dark disc.
    for (double r : {RADAR_RADIUS / 3, 2 * RADAR_RADIUS / 3, RADAR_RADIUS - 1})
        fill(c, ring(RADAR_CENTRE, r - 0.6, r + 0.4), scaled(DISPLAY_GREEN, 0.7));
    fill(c,
         rectangle(RADAR_CENTRE.x - 0.5, RADAR_CENTRE.y - RADAR_RADIUS, RADAR_CENTRE.x + 0.5,
                   RADAR_CENTRE.y + RADAR_RADIUS),
         scaled(DISPLAY_GREEN, 0.7));
    fill(c,
         rectangle(RADAR_CENTRE.x - RADAR_RADIUS, RADAR_CENTRE.y - 0.5, RADAR_CENTRE.x + RADAR_RADIUS,
                   RADAR_CENTRE.y + 0.5),
         scaled(DISPLAY_GREEN, 0.7));
    // Offsets from the centre in pixels, y downwards; each must lie within RADAR_RADIUS to stay on
    // the dish.
    for (const auto& [dx, dy, friendly] :
         {std::tuple{-9.0, -12.0, false}, {14.0, -6.0, false}, {6.0, 15.0, true}, {-17.0, 8.0, false}})
        fill(c, disc({RADAR_CENTRE.x + dx, RADAR_CENTRE.y + dy}, 1.6), friendly ? DISPLAY_BLUE : WARNING_RED);
    return cropped(art);
}

// A ship on a monochrome display, with a caption above it.
SpriteArt display_picture(const double (&box)[4], const Mesh& ship, View view, Colour tint, std::string_view caption)
{
    SpriteArt art = screen_canvas();
    fill(art.canvas, rectangle_of(box), SCREEN_DARK);
    // The ship's origin goes to the middle of the box, 4 rows lower to leave room for the caption:
    // for LEFT_SCREEN that is (69, 169).
    stamp(art.canvas, tinted(render_mesh(ship, view), tint), static_cast<std::int32_t>((box[0] + box[2]) / 2),
          static_cast<std::int32_t>((box[1] + box[3]) / 2) + 4);
    // stamp subtracts the label's origin, so adding it to the position below cancels it and puts
    // the label's top-left corner 3 columns and 2 rows inside the box.
    const SpriteArt label = lettering(caption, 1, tint, tint, SCREEN_DARK);
    stamp(art.canvas, label, static_cast<std::int32_t>(box[0]) + 3 + label.origin_x,
          static_cast<std::int32_t>(box[1]) + 2 + label.origin_y);
    // Left uncropped, at full screen size, so that shield_display can go on painting in screen
    // coordinates.
    return art;
}

// Shield strength, front, right, back and left, 0 (gone) to 2 (full).
SpriteArt shield_display(const std::array<int, 4>& strength)
{
    // Indexed directly by strength, so strengths must stay within 0 to 2.
    constexpr Colour levels[] = {WARNING_RED, {63, 56, 12}, DISPLAY_GREEN};
    SpriteArt art = display_picture(RIGHT_SCREEN, fighter_mesh(), {0, 90, 6}, DISPLAY_BLUE, "SHIELD");
    // The same 4 rows down as the ship in display_picture, so the arcs surround it.
    const Point centre{(RIGHT_SCREEN[0] + RIGHT_SCREEN[2]) / 2, (RIGHT_SCREEN[1] + RIGHT_SCREEN[3]) / 2 + 4};
    for (std::size_t side = 0; side < 4; ++side) {
        // Sides are a quarter turn apart, clockwise from the front. Each arc spans 70 degrees,
        // leaving gaps of 20: the right one runs from 55 to 125.
        const double middle = 90.0 * static_cast<double>(side);
        fill(art.canvas, ring_sector(centre, 17, 19.5, middle - 35, middle + 35), levels[strength[side]]);
    }
    return cropped(art);
}

SpriteArt gauge(const double (&slot)[4], double level, Colour low, Colour high)
{
    SpriteArt art = screen_canvas();
    // The level is a share of the slot's height, measured from the bottom: a quarter of a slot
    // from 138 to 190 gives 177.
    const double top = slot[3] - (slot[3] - slot[1]) * level;
    // The gradient spans the whole slot, not just the filled part, so a given height has the same
    // colour at every level.
    fill(art.canvas, rectangle(slot[0] + 1, top, slot[2] - 1, slot[3] - 1),
         vertical_gradient(slot[1], high, slot[3], low));
    // Dark notches every 6 rows up from the bottom, only where the bar is filled: with top at 177
    // they fall at 184 and 178.
    for (double y = slot[3] - 6; y > top; y -= 6)
        fill(art.canvas, rectangle(slot[0] + 1, y, slot[2] - 1, y + 1), scaled(low, 0.4));
    return cropped(art);
}

SpriteArt gun_sight(bool locked)
{
    SpriteArt art = screen_canvas();
    const Colour colour = locked ? WARNING_RED : DISPLAY_GREEN;
    const Point c = SIGHT_CENTRE;
    if (locked) {
        fill(art.canvas, polygon({{c.x, c.y - 14}, {c.x + 14, c.y}, {c.x, c.y + 14}, {c.x - 14, c.y}}), colour);
        // Hollows the diamond to a thin outline. This has to come before the cross bars and the
        // dot, which lie inside the cut and would be erased with it.
        cut(art.canvas, polygon({{c.x, c.y - 12}, {c.x + 12, c.y}, {c.x, c.y + 12}, {c.x - 12, c.y}}));
    } else {
        fill(art.canvas, ring(c, 8, 9.4), colour);
    }
    // The bars run from 5 to 13 pixels out, leaving the aiming point clear but for the dot.
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        fill(art.canvas, stroke({c.x + dx * 5, c.y + dy * 5}, {c.x + dx * 13, c.y + dy * 13}, 1.2), colour);
    fill(art.canvas, disc(c, 1), colour);
    return cropped(art);
}

SpriteArt warning_light(std::string_view label, double x, Colour colour)
{
    SpriteArt art = screen_canvas();
    const double y = DASHBOARD_TOP + 9;
    fill(art.canvas, disc({x, y}, 4.5), scaled(colour, 0.5));
    fill(art.canvas, disc({x - 1, y - 1}, 2.5), mix(colour, {63, 63, 63}, 0.5));
    const SpriteArt text = lettering(label, 1, colour, scaled(colour, 0.7), {4, 4, 4});
    stamp(art.canvas, text, static_cast<std::int32_t>(x) + 7 + text.origin_x,
          static_cast<std::int32_t>(y) - 4 + text.origin_y);
    return cropped(art);
}

SpriteArt canopy_cracks(std::uint32_t seed)
{
    SpriteArt art = screen_canvas();
    const Point start{100 + 120 * value_noise(seed, 0.5, 3), 30 + 60 * value_noise(seed, 1.5, 3)};
    for (int branch = 0; branch < 6; ++branch) {
        Point at = start;
        // Six branches start 60 degrees apart, each turned by its own noise value.
        double angle = 2 * std::numbers::pi * branch / 6 + value_noise(seed, branch, 7);
        for (int step = 0; step < 7; ++step) {
            const double length = 6 + 8 * value_noise(branch, step, seed);
            const Point next{at.x + std::cos(angle) * length, at.y + std::sin(angle) * length};
            fill(art.canvas, stroke(at, next, 1), {50, 56, 60});
            // Each piece starts where the last one ended and the angle carries on from its
            // previous value, so a branch bends as one unbroken line.
            at = next;
            angle += (value_noise(step, branch, seed + 1) - 0.5) * 1.2;
        }
    }
    return cropped(art);
}

}  // namespace

SpriteArt cockpit_frame()
{
    SpriteArt art = screen_canvas();
    Canvas& c = art.canvas;
    // Canopy struts: a brushed-metal surround, lighter towards the dashboard.
    fill(c, rectangle(0, 0, 320, DASHBOARD_TOP), vertical_gradient(0, {14, 15, 18}, DASHBOARD_TOP, {30, 31, 35}));
    const std::vector<Point> window{{48, 14}, {272, 14}, {304, DASHBOARD_TOP}, {16, DASHBOARD_TOP}};
    // The openings are cut from the solid surround, so they stay unpainted and whatever is drawn
    // behind the frame shows through.
    cut(c, polygon(window));
    cut(c, polygon({{0, 22}, {30, 22}, {8, 100}, {0, 100}}));
    cut(c, polygon({{290, 22}, {320, 22}, {320, 100}, {312, 100}}));
    for (std::size_t i = 0; i < window.size(); ++i) {
        const Point a = window[i];
        const Point b = window[(i + 1) % window.size()];
        // The window's lower edge lies on the dashboard, whose lip marks it, so only the other
        // three edges get a highlight. The exact comparison holds because both corners use the
        // same constant.
        if (a.y == DASHBOARD_TOP && b.y == DASHBOARD_TOP) continue;
        fill(c, stroke(a, b, 1.5), {46, 47, 50});
    }

    // Dashboard with its lip, panel seams and rivets.
    fill(c, rectangle(0, DASHBOARD_TOP, 320, 200), vertical_gradient(DASHBOARD_TOP, {24, 25, 28}, 200, {8, 8, 10}));
    fill(c, rectangle(0, DASHBOARD_TOP, 320, DASHBOARD_TOP + 3), {44, 45, 48});
    for (double x : {20.0, 112.0, 208.0, 300.0}) fill(c, rectangle(x, DASHBOARD_TOP + 3, x + 1, 200), {6, 6, 7});
    for (double x = 8; x < 320; x += 24) fill(c, disc({x, DASHBOARD_TOP + 7}, 1.2), {40, 40, 42});
    for (double y = 28; y < 110; y += 20) {
        // Follows the window's slanted side, which moves 32 columns over 104 rows, at 8 columns
        // outside it: at y = 28 the edge is near 43.7 and the rivet near 35.7.
        fill(c, disc({40 - (y - 14) * 32 / 104, y}, 1.1), {40, 40, 42});
        fill(c, disc({280 + (y - 14) * 32 / 104, y}, 1.1), {40, 40, 42});
    }

    // The recesses the instruments light up.
    for (const auto* box : {&LEFT_SCREEN, &RIGHT_SCREEN, &SPEED_SLOT, &FUEL_SLOT}) {
        const auto& b = *box;
        // The rim is a larger filled box, so it must be painted before the dark recess inside it.
        fill(c, rectangle(b[0] - 3, b[1] - 3, b[2] + 3, b[3] + 3), {34, 35, 38});
        fill(c, rectangle(b[0], b[1], b[2], b[3]), {3, 4, 4});
    }
    fill(c, disc(RADAR_CENTRE, RADAR_RADIUS + 4), {34, 35, 38});
    fill(c, disc(RADAR_CENTRE, RADAR_RADIUS), {3, 4, 4});
    // Not cropped: the frame keeps the full screen size and origin (0, 0).
    return art;
}

std::vector<SpriteArt> laser_fire()
{
    // The bolts mirror each other about column 160, the sights' column: 40 and 280 are both 120
    // away, 156 and 164 both 4.
    return {laser_bolt(40, 112, 156, 70, LASER_RED), laser_bolt(280, 112, 164, 70, LASER_RED)};
}

std::vector<std::vector<SpriteArt>> cockpit_instruments()
{
    const Mesh fighter = fighter_mesh();
    const Mesh freighter = freighter_mesh();
    std::vector<std::vector<SpriteArt>> groups;
    // The order of the groups is the one the header promises, and the variants of one instrument
    // share a group.
    groups.push_back({radar(false), radar(true)});
    groups.push_back({cropped(display_picture(LEFT_SCREEN, fighter, {30, 20, 7}, DISPLAY_GREEN, "TARGET")),
                      cropped(display_picture(LEFT_SCREEN, fighter, {120, 25, 7}, DISPLAY_GREEN, "TARGET")),
                      cropped(display_picture(LEFT_SCREEN, freighter, {210, 20, 6}, DISPLAY_GREEN, "TARGET"))});
    groups.push_back({shield_display({2, 2, 2, 2}), shield_display({1, 2, 0, 2}), shield_display({0, 1, 0, 0})});
    std::vector<SpriteArt> gauges;
    // Speed and fuel share a single group: entries 0 to 3 are the speed levels, 4 to 7 the fuel
    // levels.
    for (double level : {0.25, 0.5, 0.75, 1.0}) gauges.push_back(gauge(SPEED_SLOT, level, {10, 40, 12}, {60, 60, 16}));
    for (double level : {0.25, 0.5, 0.75, 1.0}) gauges.push_back(gauge(FUEL_SLOT, level, {40, 18, 4}, AMBER));
    groups.push_back(std::move(gauges));
    groups.push_back({gun_sight(false), gun_sight(true)});
    groups.push_back({warning_light("EJECT", 40, WARNING_RED), warning_light("AUTO", 236, DISPLAY_GREEN)});
    groups.push_back(laser_fire());
    // Lettering is not painted on a screen canvas like the others, so placed_at has to give it its
    // screen position.
    groups.push_back({placed_at(lettering("SAMPLE COCKPIT", 2, {63, 56, 20}, AMBER, {10, 6, 0}), 160, 28)});
    groups.push_back({canopy_cracks(1), canopy_cracks(2)});
    return groups;
}

}  // namespace glymr::samples
