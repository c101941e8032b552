/*
 * Turns a string into a sprite by looking up each character in a table of 5x7 dot patterns. The
 * letters are first painted, enlarged and shaded, on a canvas of their own; a second pass copies
 * them to the result and puts the outline colour on unpainted pixels beside them. Both canvases
 * share one size, worked out from the text length and the scale before any drawing.
 */
#include "sample_lettering.h"

#include <array>
#include <stdexcept>
#include <string>

namespace glymr::samples {

namespace {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;

// One character's pattern, top row first. Drawing reads GLYPH_WIDTH characters from every row and
// paints those that are '#', so a row must not be shorter.
struct Glyph {
    char character;
    std::array<const char*, GLYPH_HEIGHT> rows;
};

constexpr Glyph FONT[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

// Searches the table from the start and throws for a character not in it, lower-case letters
// included. The reference points into the constant table, so it stays valid after the call.
const Glyph& glyph_for(char character)
{
    for (const Glyph& glyph : FONT)
        if (glyph.character == character) return glyph;
    throw std::invalid_argument(std::string("no glyph for ") + character);
}

}  // namespace

SpriteArt lettering(std::string_view text, int scale, Colour top, Colour bottom, Colour outline)
{
    // One outline pixel around everything, one font column between letters.
    const int advance = (GLYPH_WIDTH + 1) * scale;
    // The last letter's gap is dropped and the outline adds a pixel at each end: two letters at
    // scale 2 give 2 * 12 - 2 + 2 = 24. The text needs at least one character for this to hold.
    const int width = static_cast<int>(text.size()) * advance - scale + 2;
    const int height = GLYPH_HEIGHT * scale + 2;
    SpriteArt art{Canvas(width, height), width / 2, height / 2};

    // Kept apart from the result so that the outline test sees letter pixels only; on a shared
    // canvas, fresh outline pixels would count as neighbours and the outline would spread.
    Canvas letters(width, height);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = glyph_for(text[i]);
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int column = 0; column < GLYPH_WIDTH; ++column) {
                if (glyph.rows[static_cast<std::size_t>(row)][column] != '#') continue;
                for (int dy = 0; dy < scale; ++dy) {
                    const int y = 1 + row * scale + dy;
                    // The shade depends on the canvas row alone, so all letters share one
                    // gradient. At scale 2, rows 1 to 14 of 16 run from 0.0625 to 0.875 of the way
                    // to bottom.
                    const Colour shade = mix(top, bottom, double(y) / height);
                    for (int dx = 0; dx < scale; ++dx)
                        letters.paint(1 + static_cast<int>(i) * advance + column * scale + dx, y, shade);
                }
            }
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (letters.painted(x, y)) {
                art.canvas.paint(x, y, letters.colour_at(x, y));
                continue;
            }
            // Only the four direct neighbours count, so pixels touching a letter just by a corner
            // stay empty. At the canvas edge this asks painted() about positions one step outside.
            const bool touches = letters.painted(x - 1, y) || letters.painted(x + 1, y) || letters.painted(x, y - 1) ||
                                 letters.painted(x, y + 1);
            if (touches) art.canvas.paint(x, y, outline);
        }
    }
    return art;
}

}  // namespace glymr::samples
