#pragma once
// Flat shapes for painting instruments, lettering and effects. A shape is
// its bounding box and a test of whether a point lies inside; a pixel
// belongs to it when its centre does.
#include <functional>
#include <vector>

#include "sample_canvas.h"

namespace glymr::samples {

struct Point {
    double x = 0;
    double y = 0;
};

struct Shape {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    std::function<bool(double x, double y)> contains;
};

// Any simple polygon, by the even-odd rule.
Shape polygon(std::vector<Point> corners);
Shape rectangle(double left, double top, double right, double bottom);
Shape disc(Point centre, double radius);
Shape ring(Point centre, double inner_radius, double outer_radius);
// A straight stroke `width` wide with round ends.
Shape stroke(Point from, Point to, double width);

// The colour of the pixel whose centre is at (x, y).
using Shader = std::function<Colour(double x, double y)>;
Shader flat(Colour colour);
// Runs from `top_colour` at row `top` to `bottom_colour` at row `bottom`.
Shader vertical_gradient(double top, Colour top_colour, double bottom, Colour bottom_colour);

void fill(Canvas& canvas, const Shape& shape, const Shader& shader);
void fill(Canvas& canvas, const Shape& shape, Colour colour);
// Takes the shape's pixels out of the sprite again.
void cut(Canvas& canvas, const Shape& shape);

}  // namespace glymr::samples
