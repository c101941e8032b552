/*
 * Builds models out of coloured triangles and draws them as sprites. The add_ functions append
 * shapes to the caller's mesh, and mirror_z completes a half model by reflection. render_mesh then
 * turns each triangle into view space, gives it one flat shade, scales it to pixels and fills it
 * against a depth buffer. There is no perspective, so depth decides what hides what but not sizes.
 * Shading and filling accept corners in either winding.
 */
#include "sample_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace glymr::samples {

namespace {

Vec3 minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 normalised(Vec3 v)
{
    const double length = std::sqrt(dot(v, v));
    // A triangle without area has a zero normal, and dividing by its length would give NaN.
    return length == 0 ? v : Vec3{v.x / length, v.y / length, v.z / length};
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// Turns the model by the view's yaw about its up axis, then tips its top
// towards the viewer by the elevation. Afterwards x runs right on the
// screen, y up and z towards the viewer.
Vec3 to_view(Vec3 p, const View& view)
{
    const double yaw = radians(view.yaw_degrees);
    const double tilt = radians(view.elevation_degrees);
    // At yaw 90 a point at x = 1 ends up at z = 1, so the model's +x side faces the viewer.
    const Vec3 turned{p.x * std::cos(yaw) - p.z * std::sin(yaw), p.y, p.x * std::sin(yaw) + p.z * std::cos(yaw)};
    return {turned.x, turned.y * std::cos(tilt) - turned.z * std::sin(tilt),
            turned.y * std::sin(tilt) + turned.z * std::cos(tilt)};
}

// Light from the upper left, in front of the model.
const Vec3 LIGHT = normalised({-0.5, 0.75, 0.45});

Colour lit(const Triangle& t, Vec3 normal)
{
    if (t.glows) return t.colour;
    if (normal.z < 0) normal = {-normal.x, -normal.y, -normal.z};  // the side the viewer sees
    const double diffuse = std::max(0.0, dot(normal, LIGHT));
    // The light direction mirrored about the normal. Its z is the cosine of the angle to the
    // viewer, and the 16th power confines the highlight to a narrow range of angles.
    const Vec3 reflected{2 * diffuse * normal.x - LIGHT.x, 2 * diffuse * normal.y - LIGHT.y,
                         2 * diffuse * normal.z - LIGHT.z};
    const double highlight = diffuse > 0 ? std::pow(std::max(0.0, reflected.z), 16) * 0.35 : 0;
    // A side turned away from the light keeps 0.28 of its colour; one facing it squarely gets
    // 1.08.
    const Colour base = scaled(t.colour, 0.28 + 0.8 * diffuse);
    return mix(base, {63, 63, 63}, highlight);
}

}  // namespace

void add_triangle(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Colour colour, bool glows)
{
    mesh.push_back({a, b, c, colour, glows});
}

// Splits along the a-c diagonal, so the corners must be given in order round the edge.
void add_quad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Colour colour, bool glows)
{
    add_triangle(mesh, a, b, c, colour, glows);
    add_triangle(mesh, a, c, d, colour, glows);
}

// A ring of corners at constant x, beginning at the top and moving towards +z. Four corners with
// half width 2 and half height 1 make a diamond, not a rectangle.
std::vector<Vec3> section(double x, double half_width, double half_height, int corners, double centre_y,
                          double centre_z)
{
    std::vector<Vec3> points;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * std::numbers::pi * i / corners;
        points.push_back({x, centre_y + half_height * std::cos(angle), centre_z + half_width * std::sin(angle)});
    }
    return points;
}

// Joins each section to the next with a band of quads, then closes both ends with triangle fans.
// Corner i is joined to corner i, so all sections need the same number of corners, and the list
// must not be empty. Three sections of six corners give 12 quads and 8 cap triangles.
void add_loft(Mesh& mesh, const std::vector<std::vector<Vec3>>& sections, Colour hull, Colour back_cap, bool back_glows)
{
    for (std::size_t s = 0; s + 1 < sections.size(); ++s) {
        const auto& front = sections[s];
        const auto& back = sections[s + 1];
        for (std::size_t i = 0; i < front.size(); ++i) {
            const std::size_t j = (i + 1) % front.size();
            add_quad(mesh, front[i], front[j], back[j], back[i], hull);
        }
    }
    const auto& first = sections.front();
    const auto& last = sections.back();
    for (std::size_t i = 1; i + 1 < first.size(); ++i) add_triangle(mesh, first[0], first[i], first[i + 1], hull);
    for (std::size_t i = 1; i + 1 < last.size(); ++i)
        add_triangle(mesh, last[0], last[i], last[i + 1], back_cap, back_glows);
}

void add_box(Mesh& mesh, Vec3 low, Vec3 high, Colour colour)
{
    const auto corner = [&](int x, int y, int z) {
        return Vec3{x ? high.x : low.x, y ? high.y : low.y, z ? high.z : low.z};
    };
    add_quad(mesh, corner(0, 0, 0), corner(1, 0, 0), corner(1, 1, 0), corner(0, 1, 0), colour);
    add_quad(mesh, corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1), colour);
    add_quad(mesh, corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1), colour);
    add_quad(mesh, corner(0, 1, 0), corner(1, 1, 0), corner(1, 1, 1), corner(0, 1, 1), colour);
    add_quad(mesh, corner(0, 0, 0), corner(0, 1, 0), corner(0, 1, 1), corner(0, 0, 1), colour);
    add_quad(mesh, corner(1, 0, 0), corner(1, 1, 0), corner(1, 1, 1), corner(1, 0, 1), colour);
}

// Thickens an outline along y, half the thickness each way. Both faces are fans from the first
// corner, so the outline should be convex or at least fully visible from there; the rim is one
// quad per edge.
void add_plate(Mesh& mesh, const std::vector<Vec3>& outline, double thickness, Colour colour)
{
    const double half = thickness / 2;
    const auto raised = [&](Vec3 p, double dy) { return Vec3{p.x, p.y + dy, p.z}; };
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        add_triangle(mesh, raised(outline[0], half), raised(outline[i], half), raised(outline[i + 1], half), colour);
        add_triangle(mesh, raised(outline[0], -half), raised(outline[i], -half), raised(outline[i + 1], -half), colour);
    }
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vec3 a = outline[i];
        const Vec3 b = outline[(i + 1) % outline.size()];
        add_quad(mesh, raised(a, half), raised(b, half), raised(b, -half), raised(a, -half), colour);
    }
}

// Appends each triangle of half together with its reflection. Swapping b and c offsets the
// reversal of winding that mirroring causes. mesh and half must be different objects, as push_back
// may move the triangles being read.
void mirror_z(Mesh& mesh, const Mesh& half)
{
    const auto flipped = [](Vec3 p) { return Vec3{p.x, p.y, -p.z}; };
    for (const Triangle& t : half) {
        mesh.push_back(t);
        mesh.push_back({flipped(t.a), flipped(t.c), flipped(t.b), t.colour, t.glows});
    }
}

SpriteArt render_mesh(const Mesh& mesh, const View& view)
{
    struct Projected {
        Vec3 a, b, c;  // screen x and y in pixels (y down), depth towards the viewer
        Colour colour;
    };
    std::vector<Projected> projected;
    // Starting from 0 keeps the model's origin inside the bounds, even when the whole mesh lies to
    // one side of it.
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    for (const Triangle& t : mesh) {
        const Vec3 a = to_view(t.a, view), b = to_view(t.b, view), c = to_view(t.c, view);
        // Taken before on_screen flips y, because the light is given with y up.
        const Vec3 normal = normalised(cross(minus(b, a), minus(c, a)));
        const auto on_screen = [&](Vec3 p) {
            return Vec3{p.x * view.pixels_per_unit, -p.y * view.pixels_per_unit, p.z};
        };
        Projected p{on_screen(a), on_screen(b), on_screen(c), lit(t, normal)};
        for (const Vec3& v : {p.a, p.b, p.c}) {
            min_x = std::min(min_x, v.x);
            max_x = std::max(max_x, v.x);
            min_y = std::min(min_y, v.y);
            max_y = std::max(max_y, v.y);
        }
        projected.push_back(p);
    }

    // The pixel at canvas column px has its centre at screen x = px - origin_x.
    const auto origin_x = static_cast<std::int32_t>(std::ceil(-min_x)) + 1;
    const auto origin_y = static_cast<std::int32_t>(std::ceil(-min_y)) + 1;
    // For x from -12.3 to 8.6, origin_x is 14 and the width 14 + 8 + 2 = 24, so the columns cover
    // screen x -14 to 9.
    SpriteArt art{Canvas(origin_x + static_cast<std::int32_t>(std::floor(max_x)) + 2,
                         origin_y + static_cast<std::int32_t>(std::floor(max_y)) + 2),
                  origin_x, origin_y};
    std::vector<double> depth(
        static_cast<std::size_t>(art.canvas.width()) * static_cast<std::size_t>(art.canvas.height()),
        -std::numeric_limits<double>::infinity());

    for (const Projected& t : projected) {
        // Twice the signed area. Near zero the triangle is seen edge-on and is skipped, since the
        // weights are divided by it.
        const double area = (t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x);
        if (std::abs(area) < 1e-9) continue;
        const int first_x = std::max(0, static_cast<int>(std::floor(std::min({t.a.x, t.b.x, t.c.x}))) + origin_x);
        const int last_x =
            std::min(art.canvas.width() - 1, static_cast<int>(std::ceil(std::max({t.a.x, t.b.x, t.c.x}))) + origin_x);
        const int first_y = std::max(0, static_cast<int>(std::floor(std::min({t.a.y, t.b.y, t.c.y}))) + origin_y);
        const int last_y =
            std::min(art.canvas.height() - 1, static_cast<int>(std::ceil(std::max({t.a.y, t.b.y, t.c.y}))) + origin_y);
        for (int py = first_y; py <= last_y; ++py) {
            for (int px = first_x; px <= last_x; ++px) {
                const double x = px - origin_x;
                const double y = py - origin_y;
                // Barycentric weights; all of one sign inside, whichever way the corners wind.
                const double wa = ((t.b.x - x) * (t.c.y - y) - (t.b.y - y) * (t.c.x - x)) / area;
                const double wb = ((t.c.x - x) * (t.a.y - y) - (t.c.y - y) * (t.a.x - x)) / area;
                const double wc = 1 - wa - wb;
                // Zero weights count as inside, so a shared edge leaves no gap between neighbours.
                if (wa < 0 || wb < 0 || wc < 0) continue;
                const double z = wa * t.a.z + wb * t.b.z + wc * t.c.z;
                double& nearest = depth[static_cast<std::size_t>(py) * static_cast<std::size_t>(art.canvas.width()) +
                                        static_cast<std::size_t>(px)];
                // On equal depth the triangle added first stays, so mesh order matters for
                // overlapping surfaces in one plane.
                if (z <= nearest) continue;
                nearest = z;
                art.canvas.paint(px, py, t.colour);
            }
        }
    }
    return cropped(art);
}

}  // namespace glymr::samples
