/*
 * Builds each ship by appending simple solids to an empty mesh and returning it. Parts meet
 * because neighbours repeat or overlap each other's coordinates, so moving one can open a gap
 * beside it. Where a ship has a half mesh, that holds parts on the positive z side and its
 * reflection supplies the others.
 */
#include "sample_ships.h"

namespace glymr::samples {

namespace {

constexpr Colour HULL_STEEL{40, 42, 47};
constexpr Colour WING_STEEL{28, 31, 38};
constexpr Colour CANOPY_GLASS{6, 12, 28};
constexpr Colour MARKING_RED{48, 9, 6};
constexpr Colour ENGINE_GLOW{63, 46, 14};
constexpr Colour DARK_METAL{16, 17, 20};
constexpr Colour WINDOW_LIGHT{48, 58, 63};

// Four corners of a rectangle across the length axis at position x.
std::vector<Vec3> rectangle_section(double x, double half_width, double half_height, double centre_y = 0)
{
    // Sections start at the same corner and turn the same way, so corners of equal index line up
    // along a loft.
    return {{x, centre_y + half_height, half_width},
            {x, centre_y + half_height, -half_width},
            {x, centre_y - half_height, -half_width},
            {x, centre_y - half_height, half_width}};
}

void add_engine(Mesh& mesh, double front_x, double back_x, double radius, double y, double z)
{
    // The back section comes last because only the last cap can glow; swapped, the glow would face
    // forward.
    add_loft(mesh, {section(front_x, radius * 0.8, radius * 0.8, 8, y, z), section(back_x, radius, radius, 8, y, z)},
             DARK_METAL, ENGINE_GLOW, true);
}

}  // namespace

Mesh fighter_mesh()
{
    Mesh mesh;
    add_loft(mesh,
             {section(2.3, 0.04, 0.03, 6), section(1.4, 0.28, 0.2, 6), section(0.2, 0.42, 0.3, 6),
              section(-1.0, 0.45, 0.3, 6), section(-1.6, 0.36, 0.26, 6)},
             HULL_STEEL, DARK_METAL);
    // Raised so that its lower part sinks into the fuselage: at x = 0.05 its ellipse spans y 0.07
    // to 0.41, against a fuselage top near 0.3.
    add_loft(mesh,
             {section(1.15, 0.02, 0.02, 6, 0.2), section(0.7, 0.17, 0.15, 6, 0.24), section(0.05, 0.19, 0.17, 6, 0.24),
              section(-0.45, 0.05, 0.05, 6, 0.22)},
             CANOPY_GLASS, CANOPY_GLASS);

    // The starboard half; the port half is its mirror image.
    Mesh half;
    add_plate(half, {{0.5, -0.06, 0.3}, {-0.6, -0.06, 2.0}, {-1.05, -0.06, 2.0}, {-1.3, -0.06, 0.3}}, 0.07, WING_STEEL);
    add_plate(half, {{-0.45, -0.02, 1.5}, {-0.62, -0.02, 2.0}, {-0.8, -0.02, 2.0}, {-0.72, -0.02, 1.5}}, 0.02,
              MARKING_RED);
    add_box(half, {-1.15, -0.13, 1.96}, {0.15, 0.03, 2.12}, DARK_METAL);
    add_box(half, {0.15, -0.08, 2.01}, {0.75, -0.02, 2.07}, DARK_METAL);
    add_triangle(half, {-0.75, 0.2, 0.28}, {-1.62, 0.2, 0.3}, {-1.5, 0.95, 0.5}, HULL_STEEL);
    add_triangle(half, {-1.2, 0.6, 0.39}, {-1.55, 0.62, 0.41}, {-1.5, 0.95, 0.5}, MARKING_RED);
    add_engine(half, -1.2, -1.8, 0.2, -0.02, 0.22);
    // Must follow the last part added to the half, as later ones would stay on one side.
    mirror_z(mesh, half);
    return mesh;
}

Mesh capship_mesh()
{
    constexpr Colour hull{34, 35, 39};
    constexpr Colour deck{18, 20, 24};
    constexpr Colour superstructure{42, 43, 46};

    Mesh mesh;
    add_box(mesh, {-4.0, -0.5, -0.9}, {2.5, 0.5, 0.9}, hull);
    // The first section repeats the box's front face, 0.9 by 0.5 at x = 2.5, so bow and hull join
    // without a step.
    add_loft(mesh,
             {rectangle_section(2.5, 0.9, 0.5), rectangle_section(4.2, 0.5, 0.35), rectangle_section(5.2, 0.08, 0.1)},
             hull, hull);
    add_box(mesh, {-1.0, 0.5, -0.62}, {2.3, 0.55, 0.62}, deck);
    for (double x = -0.8; x < 2.2; x += 0.6) add_box(mesh, {x, 0.55, -0.03}, {x + 0.25, 0.57, 0.03}, WINDOW_LIGHT);
    add_box(mesh, {-3.3, 0.5, -0.45}, {-1.5, 1.0, 0.45}, superstructure);
    add_box(mesh, {-2.9, 1.0, -0.26}, {-2.0, 1.6, 0.26}, superstructure);
    add_box(mesh, {-2.0, 1.34, -0.22}, {-1.97, 1.46, 0.22}, WINDOW_LIGHT);
    add_box(mesh, {-2.6, 1.6, -0.03}, {-2.5, 2.1, 0.03}, DARK_METAL);
    add_box(mesh, {-4.8, -0.6, -1.1}, {-4.0, 0.6, 1.1}, DARK_METAL);
    // The middle engine lies on the midline, where mirroring would double it, so the row is placed
    // whole.
    for (double z : {-0.65, 0.0, 0.65}) add_engine(mesh, -4.8, -5.3, 0.34, 0, z);

    Mesh half;
    add_box(half, {-3.2, -0.3, 0.9}, {1.2, 0.2, 1.2}, hull);
    add_box(half, {-3.0, -0.05, 1.2}, {1.0, 0.05, 1.23}, MARKING_RED);
    for (double x : {3.0, 0.6}) {
        add_box(half, {x - 0.2, 0.2, 0.55}, {x + 0.2, 0.42, 0.85}, superstructure);
        add_box(half, {x + 0.2, 0.28, 0.67}, {x + 0.75, 0.33, 0.73}, DARK_METAL);
    }
    mirror_z(mesh, half);
    return mesh;
}

Mesh freighter_mesh()
{
    constexpr Colour hull{38, 34, 28};
    constexpr Colour containers[] = {{50, 36, 14}, {44, 18, 10}, {14, 34, 36}};

    Mesh mesh;
    add_loft(mesh, {section(3.0, 0.1, 0.1, 8, 0.1), section(2.4, 0.55, 0.5, 8, 0.1), section(1.5, 0.6, 0.55, 8, 0.1)},
             hull, hull);
    add_box(mesh, {2.35, 0.35, -0.3}, {2.6, 0.5, 0.3}, CANOPY_GLASS);
    add_box(mesh, {-2.6, -0.15, -0.15}, {1.5, 0.15, 0.15}, DARK_METAL);
    for (int i = 0; i < 3; ++i) {
        // Containers 1.0 long at a pitch of 1.15 leave gaps of 0.15. Their fronts fall at 0.8,
        // -0.35 and -1.5, and the last ends at -2.5, just ahead of the box at -2.6.
        const double x = 0.8 - 1.15 * i;
        // The positive side is one colour ahead, so a pair differs: for i = 2 the sides take
        // colours 2 and 0.
        for (double z : {-0.45, 0.45})
            add_box(mesh, {x - 1.0, -0.4, z - 0.38}, {x, 0.4, z + 0.38}, containers[(i + (z > 0 ? 1 : 0)) % 3]);
    }
    add_box(mesh, {-3.2, -0.5, -0.7}, {-2.6, 0.5, 0.7}, hull);
    for (double z : {-0.35, 0.35}) add_engine(mesh, -3.2, -3.6, 0.3, 0, z);
    return mesh;
}

}  // namespace glymr::samples
