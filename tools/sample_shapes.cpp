/*
 * Turns outlines into tests on points and colours the pixels that pass. Each builder returns a
 * bounding box with a closure holding its own copy of the geometry, so a shape can outlive the
 * arguments it came from. Filling and cutting share one walk over that box, which must therefore
 * enclose the whole shape.
 */
#include "sample_shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace glymr::samples {

Shape polygon(std::vector<Point> corners)
{
    Shape shape{corners.front().x, corners.front().y, corners.front().x, corners.front().y, {}};
    for (const Point& p : corners) {
        shape.left = std::min(shape.left, p.x);
        shape.right = std::max(shape.right, p.x);
        shape.top = std::min(shape.top, p.y);
        shape.bottom = std::max(shape.bottom, p.y);
    }
    shape.contains = [corners = std::move(corners)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point& a = corners[i];
            const Point& b = corners[j];
            // Only an edge with its ends on different sides of row y counts, so the divisor is not
            // zero. In a square from 0 to 4, the point (1, 2) has one such edge to its right, at x
            // = 4: one flip, inside.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        }
        return inside;
    };
    return shape;
}

Shape rectangle(double left, double top, double right, double bottom)
{
    return {left, top, right, bottom,
            [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; }};
}

// With an inner radius of 0 the exact centre would fail the ring's strict test; -1 lets it in.
Shape disc(Point centre, double radius) { return ring(centre, -1, radius); }

Shape ring(Point centre, double inner_radius, double outer_radius)
{
    return {centre.x - outer_radius, centre.y - outer_radius, centre.x + outer_radius, centre.y + outer_radius,
            [=](double x, double y) {
                const double d = std::hypot(x - centre.x, y - centre.y);
                return d <= outer_radius && d > inner_radius;
            }};
}

Shape stroke(Point from, Point to, double width)
{
    const double half = width / 2;
    return {std::min(from.x, to.x) - half, std::min(from.y, to.y) - half, std::max(from.x, to.x) + half,
            std::max(from.y, to.y) + half, [=](double x, double y) {
                const double dx = to.x - from.x;
                const double dy = to.y - from.y;
                const double length_squared = dx * dx + dy * dy;
                // t places the stroke's nearest point, 0 at from and 1 at to; the clamp rounds the
                // ends, and equal ends give a disc.
                const double t = length_squared == 0
                                     ? 0
                                     : std::clamp(((x - from.x) * dx + (y - from.y) * dy) / length_squared, 0.0, 1.0);
                return std::hypot(x - (from.x + t * dx), y - (from.y + t * dy)) <= half;
            }};
}

Shader flat(Colour colour)
{
    return [=](double, double) { return colour; };
}

Shader vertical_gradient(double top, Colour top_colour, double bottom, Colour bottom_colour)
{
    return [=](double, double y) {
        // top and bottom must differ, as their distance is the divisor. From 10 to 20, row 12.5
        // mixes at 0.25.
        return mix(top_colour, bottom_colour, std::clamp((y - top) / (bottom - top), 0.0, 1.0));
    };
}

namespace {

template <typename Action>
void for_each_pixel(const Canvas& canvas, const Shape& shape, Action action)
{
    // A shape wholly off the canvas leaves an empty range: left = 12 on a width of 10 gives first
    // 11, last 9.
    const auto first_x = std::max(0, static_cast<int>(std::floor(shape.left)) - 1);
    const auto last_x = std::min(canvas.width() - 1, static_cast<int>(std::ceil(shape.right)) + 1);
    const auto first_y = std::max(0, static_cast<int>(std::floor(shape.top)) - 1);
    const auto last_y = std::min(canvas.height() - 1, static_cast<int>(std::ceil(shape.bottom)) + 1);
    for (int y = first_y; y <= last_y; ++y)
        for (int x = first_x; x <= last_x; ++x)
            if (shape.contains(x + 0.5, y + 0.5)) action(x, y);
}

}  // namespace

void fill(Canvas& canvas, const Shape& shape, const Shader& shader)
{
    for_each_pixel(canvas, shape, [&](int x, int y) { canvas.paint(x, y, shader(x + 0.5, y + 0.5)); });
}

void fill(Canvas& canvas, const Shape& shape, Colour colour) { fill(canvas, shape, flat(colour)); }

void cut(Canvas& canvas, const Shape& shape)
{
    for_each_pixel(canvas, shape, [&](int x, int y) { canvas.erase(x, y); });
}

}  // namespace glymr::samples
