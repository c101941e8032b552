#pragma once
// Every picture format but PNG, decoded whole by SDL_image, the only file
// outside the display room that includes SDL.
#include <cstdint>
#include <span>
#include <string>

#include "import/picture_formats.h"
#include "import/picture_reader.h"

namespace glymr {

// Empty when `bytes`, a picture of `format` whose header declares `declared`
// (within the importer's limits), were decoded into `picture`: a surface
// of 8-bit indices with its palette keeps them, its colour key and its
// entries' alpha read as alpha; any other comes as 8-bit RGBA. Otherwise
// what SDL_image found wrong.
std::string read_sdl_picture(std::span<const std::uint8_t> bytes, PictureFileFormat format, DeclaredSize declared,
                             ReadPicture& picture);

}  // namespace glymr
