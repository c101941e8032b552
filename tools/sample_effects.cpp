/*
 * Draws effect sprites: an explosion computed pixel by pixel from distance and noise, and glints,
 * beams and target brackets built from filled shapes. The explosion works out a heat for each
 * pixel and turns it into a colour through a ramp, with two layers of hash-based noise roughening
 * it. Each drawing function fills a canvas of its own and returns it through cropped(). Nothing is
 * kept between calls, so frames can be made in any order.
 */
#include "sample_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sample_shapes.h"

namespace glymr::samples {

namespace {

// A fixed integer hash (no library randomness, whose sequences differ
// between implementations), giving 0..1.
double lattice(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    // Unsigned arithmetic wraps by definition, so negative coordinates and overflowing products
    // still give repeatable values.
    std::uint32_t h =
        seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^ static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / double(0x1000000);
}

double smooth(double t) { return t * t * (3 - 2 * t); }

// Heat 1 is white-hot, 0 burnt out.
Colour fire(double heat)
{
    constexpr Colour smoke{13, 10, 9}, red{44, 8, 2}, orange{62, 30, 4}, yellow{63, 54, 16}, white{63, 62, 52};
    if (heat < 0.25) return mix(smoke, red, heat / 0.25);
    if (heat < 0.5) return mix(red, orange, (heat - 0.25) / 0.25);
    if (heat < 0.75) return mix(orange, yellow, (heat - 0.5) / 0.25);
    return mix(yellow, white, std::min(1.0, (heat - 0.75) / 0.25));
}

}  // namespace

double value_noise(double x, double y, std::uint32_t seed)
{
    // floor, not a plain cast, keeps the fraction in 0..1 left of zero: x = -0.3 falls in cell -1
    // at 0.7.
    const auto cell_x = static_cast<std::int32_t>(std::floor(x));
    const auto cell_y = static_cast<std::int32_t>(std::floor(y));
    const double fx = smooth(x - cell_x);
    const double fy = smooth(y - cell_y);
    const double top = lattice(cell_x, cell_y, seed) * (1 - fx) + lattice(cell_x + 1, cell_y, seed) * fx;
    const double bottom = lattice(cell_x, cell_y + 1, seed) * (1 - fx) + lattice(cell_x + 1, cell_y + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

SpriteArt explosion_frame(std::int32_t frame, std::int32_t frames)
{
    // Runs from 0 on the first frame to 1 on the last; a single frame stays at 0 instead of
    // dividing by zero.
    const double t = frames > 1 ? double(frame) / (frames - 1) : 0;
    const double radius = 5 + 36 * std::sqrt(t);
    const std::int32_t half = static_cast<std::int32_t>(radius * 1.3) + 4;
    SpriteArt art{Canvas(2 * half + 1, 2 * half + 1), half, half};

    for (std::int32_t y = 0; y < art.canvas.height(); ++y) {
        for (std::int32_t x = 0; x < art.canvas.width(); ++x) {
            const double dx = x - half;
            const double dy = y - half;
            const double distance = std::hypot(dx, dy) / radius;
            // The weights add up to 1, keeping grain in 0..1. The coarse layer is reseeded per
            // frame while the fine one stays put.
            const double grain = value_noise(x / 7.0, y / 7.0, 11 + static_cast<std::uint32_t>(frame)) * 0.65 +
                                 value_noise(x / 3.0, y / 3.0, 97) * 0.35;
            // The blast cools from the inside out as it grows.
            const double core = t > 0.45 ? std::clamp(1.6 - distance * 2.5, 0.0, 1.0) * (t - 0.45) * 1.8 : 0;
            // On the last frame the centre gets 1.05 * 0.35 = 0.37, at most 0.23 from grain and
            // -0.99 from core, so the fire leaves a hole there.
            const double heat = (1.05 - distance) * (1.25 - 0.9 * t) + 0.45 * (grain - 0.5) - core;
            if (heat > 0.04 && distance < 1.25) art.canvas.paint(x, y, fire(std::min(1.0, heat * 1.4)));
        }
    }
    // Sparks thrown out on fixed courses.
    for (std::int32_t i = 0; i < 14; ++i) {
        // Angle and reach hash only the spark's index, so each spark keeps its direction from
        // frame to frame.
        const double angle = 2 * std::numbers::pi * lattice(i, 1, 5);
        const double reach = radius * (0.9 + 0.5 * lattice(i, 2, 5)) * (0.4 + t);
        const double x = half + std::cos(angle) * reach;
        const double y = half + std::sin(angle) * reach;
        fill(art.canvas, disc({x, y}, 1.2 - 0.6 * t), fire(0.9 - 0.5 * t));
    }
    return cropped(art);
}

SpriteArt spark(std::int32_t size, Colour colour)
{
    const double c = size / 2.0;
    SpriteArt art{Canvas(size + 1, size + 1), size / 2, size / 2};
    const double waist = std::max(1.0, size / 8.0);
    fill(art.canvas,
         polygon({{c, 0},
                  {c + waist, c - waist},
                  {double(size), c},
                  {c + waist, c + waist},
                  {c, double(size)},
                  {c - waist, c + waist},
                  {0, c},
                  {c - waist, c - waist}}),
         colour);
    fill(art.canvas, disc({c, c}, waist * 1.2), mix(colour, {63, 63, 63}, 0.7));
    return cropped(art);
}

SpriteArt laser_bolt(double from_x, double from_y, double to_x, double to_y, Colour colour)
{
    SpriteArt art{Canvas(320, 200), 0, 0};
    fill(art.canvas, stroke({from_x, from_y}, {to_x, to_y}, 4), scaled(colour, 0.7));
    fill(art.canvas, stroke({from_x, from_y}, {to_x, to_y}, 1.6), mix(colour, {63, 63, 63}, 0.6));
    return cropped(art);
}

SpriteArt target_brackets(double size, Colour colour)
{
    const double half = size / 2;
    const double arm = size / 4;
    // Two spare pixels leave room for the stroke's width beyond the corners: size 60 gives extent
    // 32 and a 65-pixel canvas.
    const auto extent = static_cast<std::int32_t>(std::ceil(half)) + 2;
    SpriteArt art{Canvas(2 * extent + 1, 2 * extent + 1), extent, extent};
    for (const double sx : {-1.0, 1.0}) {
        for (const double sy : {-1.0, 1.0}) {
            const Point corner{extent + sx * half, extent + sy * half};
            fill(art.canvas, stroke(corner, {corner.x - sx * arm, corner.y}, 1.5), colour);
            fill(art.canvas, stroke(corner, {corner.x, corner.y - sy * arm}, 1.5), colour);
        }
    }
    fill(art.canvas, disc({double(extent), double(extent)}, 1.2), colour);
    return cropped(art);
}

}  // namespace glymr::samples
