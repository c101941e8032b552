#pragma once
// The sheet: every exported picture of a data file on one indexed picture,
// laid out as catalog/sheet_layout.h says, in the export's palette, and the
// list of its frames that goes beside it. Undrawn pixels are transparent,
// the sheet to edit; a sheet to look at shows them on a checkerboard or in
// one chosen index, its cells framed in the palette's darkest colour.
#include <cstdint>
#include <vector>

#include "catalog/frames_json.h"
#include "catalog/manifest.h"
#include "catalog/sheet_colours.h"
#include "catalog/sheet_layout.h"
#include "catalog/sprite_picture.h"
#include "data/file_image.h"

namespace glymr {

// Side of the checkerboard's squares.
inline constexpr std::int32_t CHECKER = 4;

struct SheetLook {
    SheetUndrawn undrawn = SheetUndrawn::transparent;
    std::uint8_t background = 0;  // with SheetUndrawn::background
    SheetColours colours;
};

// The sheet as one picture; `layout` (of `rows`) must fit.
SpritePicture compose_sheet(const FileImage& image, const std::vector<ManifestRow>& rows, const SheetLayout& layout,
                            const SheetLook& look);

// The frames of the sheet `image` (its file name) for `rows`, each cell
// lasting `delay` milliseconds.
FrameList sheet_frames(const std::vector<ManifestRow>& rows, const SheetLayout& layout, const std::string& image,
                       SheetUndrawn undrawn, std::int32_t delay);

}  // namespace glymr
