#include "export/contact_sheet.h"

#include <algorithm>

#include "render/digits.h"

namespace glymr {

namespace {

constexpr std::uint8_t DARK_SQUARE_GREY = 0x60;
constexpr std::uint8_t LIGHT_SQUARE_GREY = 0x90;

struct Rgb {
    int red, green, blue;
};

Rgb colour_at(const WideColours& colours, int index)
{
    const auto at = 3 * static_cast<std::size_t>(index);
    return {colours[at], colours[at + 1], colours[at + 2]};
}

int brightness(const Rgb& c) { return 299 * c.red + 587 * c.green + 114 * c.blue; }

// The index for which `score` is least, the lowest of equal ones.
template <typename Score>
std::uint8_t best_index(const WideColours& colours, Score score)
{
    int best = 0;
    for (int index = 1; index < 256; ++index)
        if (score(colour_at(colours, index)) < score(colour_at(colours, best))) best = index;
    return static_cast<std::uint8_t>(best);
}

std::uint8_t nearest_grey(const WideColours& colours, int grey)
{
    return best_index(colours, [grey](const Rgb& c) {
        return (c.red - grey) * (c.red - grey) + (c.green - grey) * (c.green - grey) +
               (c.blue - grey) * (c.blue - grey);
    });
}

struct Place {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

Place cell_place(const SheetLayout& layout, std::size_t cell)
{
    const auto columns = static_cast<std::size_t>(layout.columns);
    return {SHEET_GAP + static_cast<std::int64_t>(cell % columns) * layout.cell_pitch_x(),
            SHEET_GAP + static_cast<std::int64_t>(cell / columns) * layout.cell_pitch_y()};
}

void put_picture(SpritePicture& sheet, const SpritePicture& picture, std::int32_t scale, Place at,
                 const SheetColours& colours)
{
    const std::int64_t width = std::int64_t{picture.width} * scale;
    const std::int64_t height = std::int64_t{picture.height} * scale;
    for (std::int64_t y = 0; y < height; ++y) {
        std::uint8_t* out = sheet.pixels.data() + (at.y + y) * sheet.width + at.x;
        const std::size_t row = static_cast<std::size_t>(y / scale) * static_cast<std::size_t>(picture.width);
        for (std::int64_t x = 0; x < width; ++x) {
            const std::size_t from = row + static_cast<std::size_t>(x / scale);
            if (picture.drawn[from])
                out[x] = picture.pixels[from];
            else if (colours.background)
                out[x] = *colours.background;
            else
                out[x] = (x / CHECKER + y / CHECKER) % 2 == 0 ? colours.light_square : colours.dark_square;
        }
    }
}

// `value` with its first digit's left edge at `left`.
void put_label(SpritePicture& sheet, std::int64_t left, std::int64_t top, std::int32_t value, std::uint8_t index)
{
    const auto last_digit = static_cast<std::int32_t>(left + number_width(value) - DIGIT_COLUMNS);
    for_each_number_pixel(last_digit, static_cast<std::int32_t>(top), value, [&](std::uint32_t x, std::uint32_t y) {
        if (x < static_cast<std::uint32_t>(sheet.width) && y < static_cast<std::uint32_t>(sheet.height))
            sheet.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(sheet.width) + x] = index;
    });
}

}  // namespace

SheetLayout lay_out_sheet(const std::vector<ManifestRow>& rows)
{
    SheetLayout layout;
    if (rows.empty()) return layout;
    std::int64_t widest = 0;
    std::int64_t tallest = 0;
    for (const ManifestRow& row : rows) {
        widest = std::max({widest, std::int64_t{row.layout.width()} * row.scale, std::int64_t{number_width(row.number)},
                           std::int64_t{number_width(row.offset)}});
        tallest = std::max(tallest, std::int64_t{row.layout.height()} * row.scale);
    }
    // A single picture this large leaves no room; the sums below stay small.
    if (widest > MAX_SHEET_PIXELS || tallest > MAX_SHEET_PIXELS) return layout;
    layout.cell_width = static_cast<std::int32_t>(widest);
    layout.picture_height = static_cast<std::int32_t>(tallest);
    const auto count = static_cast<std::int64_t>(rows.size());
    const std::int64_t columns = std::clamp<std::int64_t>((SHEET_WIDTH - SHEET_GAP) / layout.cell_pitch_x(), 1, count);
    const std::int64_t grid_rows = (count + columns - 1) / columns;
    layout.width = SHEET_GAP + columns * layout.cell_pitch_x();
    layout.height = SHEET_GAP + grid_rows * layout.cell_pitch_y();
    layout.fits = layout.height <= MAX_SHEET_PIXELS / layout.width;
    if (layout.fits) {
        layout.columns = static_cast<std::int32_t>(columns);
        layout.rows = static_cast<std::int32_t>(grid_rows);
    }
    return layout;
}

SheetColours choose_sheet_colours(const WideColours& colours, std::optional<std::uint8_t> background)
{
    SheetColours chosen;
    chosen.gutter = best_index(colours, [](const Rgb& c) { return brightness(c); });
    chosen.label = best_index(colours, [](const Rgb& c) { return -brightness(c); });
    chosen.dark_square = nearest_grey(colours, DARK_SQUARE_GREY);
    chosen.light_square = nearest_grey(colours, LIGHT_SQUARE_GREY);
    chosen.background = background;
    return chosen;
}

SpritePicture compose_sheet(const FileImage& image, const std::vector<ManifestRow>& rows, const SheetLayout& layout,
                            const SheetColours& colours)
{
    SpritePicture sheet;
    sheet.width = static_cast<std::int32_t>(layout.width);
    sheet.height = static_cast<std::int32_t>(layout.height);
    const auto pixels = static_cast<std::size_t>(layout.width * layout.height);
    sheet.pixels.assign(pixels, colours.gutter);
    sheet.drawn.assign(pixels, 1);
    for (std::size_t cell = 0; cell < rows.size(); ++cell) {
        const ManifestRow& row = rows[cell];
        const Place place = cell_place(layout, cell);
        const SpritePicture picture = paint_sprite(image, row.offset, row.layout);
        // Centred across, standing on its label.
        const Place corner = {place.x + (layout.cell_width - std::int64_t{picture.width} * row.scale) / 2,
                              place.y + layout.picture_height - std::int64_t{picture.height} * row.scale};
        put_picture(sheet, picture, row.scale, corner, colours);
        const std::int64_t label_top = place.y + layout.picture_height + LABEL_GAP;
        put_label(sheet, place.x, label_top, row.number, colours.label);
        put_label(sheet, place.x, label_top + LABEL_LINE, row.offset, colours.label);
    }
    return sheet;
}

}  // namespace glymr
