#pragma once
// Small solid models, flat-shaded and seen from any angle, for the ship
// sprites: the way the old games prerendered their ships from a handful of
// lit polygons.
#include <vector>

#include "sample_canvas.h"

namespace glymr::samples {

// Model space: x towards the nose, y up, z to the starboard side.
struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
};

struct Triangle {
    Vec3 a, b, c;
    Colour colour;
    bool glows = false;  // engines and lights: shown at full colour, unlit
};

using Mesh = std::vector<Triangle>;

void add_triangle(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Colour colour, bool glows = false);
void add_quad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Colour colour, bool glows = false);

// A cross-section at length position x: `corners` points on an ellipse
// half_width wide (along z) and half_height high, around (x, centre_y, centre_z).
std::vector<Vec3> section(double x, double half_width, double half_height, int corners, double centre_y = 0,
                          double centre_z = 0);

// Joins cross-sections of equal corner count into a hull, closing the first
// and the last with caps; the last cap may glow, as an engine's exhaust does.
void add_loft(Mesh& mesh, const std::vector<std::vector<Vec3>>& sections, Colour hull, Colour back_cap,
              bool back_glows = false);

// A box between two opposite corners.
void add_box(Mesh& mesh, Vec3 low, Vec3 high, Colour colour);

// A flat plate with some thickness along y: the outline given from above
// (x and z of each corner), at height y.
void add_plate(Mesh& mesh, const std::vector<Vec3>& outline, double thickness, Colour colour);

// The same hull reflected to the other side (z to -z), added to it.
void mirror_z(Mesh& mesh, const Mesh& half);

struct View {
    double yaw_degrees = 0;        // 0: nose to the right, 90: nose towards the viewer
    double elevation_degrees = 0;  // above the model's horizon, looking down on it
    double pixels_per_unit = 1;
};

// The lit model seen from `view`, its origin where the model's origin lands.
SpriteArt render_mesh(const Mesh& mesh, const View& view);

}  // namespace glymr::samples
