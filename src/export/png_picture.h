#pragma once
// Exported sprites as PNG: 8-bit indexed with the palette, the undrawn
// pixels transparent through one unused index, or RGBA when the sprite uses
// every one of the 256 indices; a sprite's origin in a grAb chunk.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "system/console.h"
#include "catalog/grab_chunk.h"
#include "catalog/picture_colours.h"
#include "catalog/sprite_picture.h"
#include "system/safe_output.h"
#include "render/palette.h"

namespace glymr {

// Writes `picture`, every pixel enlarged to scale x scale, complete or not
// at all, with `origin` (scale included) in a grAb chunk when given.
// Memory running out, also inside libpng, is std::bad_alloc.
OutputStatus write_png_file(const std::filesystem::path& path, const SpritePicture& picture, const WideColours& palette,
                            std::int32_t scale, std::optional<PictureOrigin> origin, SaveMode mode,
                            FolderLink folder_link = FolderLink::followed);
// The same as the file `name` in `folder`, for the many pictures of one folder.
OutputStatus write_png_file(const OutputFolder& folder, const std::string& name, const SpritePicture& picture,
                            const WideColours& palette, std::int32_t scale, std::optional<PictureOrigin> origin,
                            SaveMode mode);

// The same, unenlarged and with no origin, for a picture of millions of
// pixels such as the sheet: its transparency, what choose_transparency says
// of it, known already, and an indexed picture's rows deflated in one
// piece, in about 0.6x zlib's time at the same level. The bytes are not
// those a row at a time would give; the pixels are.
OutputStatus write_whole_png_file(const std::filesystem::path& path, const SpritePicture& picture,
                                  const Transparency& transparency, const WideColours& palette, SaveMode mode,
                                  FolderLink folder_link = FolderLink::followed);

// The same, 0 or -1 after printing why not.
int write_png_picture(const std::filesystem::path& path, const SpritePicture& picture, const WideColours& palette,
                      std::int32_t scale, std::optional<PictureOrigin> origin, SaveMode mode, const Console& errors,
                      FolderLink folder_link = FolderLink::followed);

}  // namespace glymr
