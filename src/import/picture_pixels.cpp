// What reading a picture asks of every format alike, wherever its pixels
// were decoded (libpng, SDL_image, or the page's browser): the size limit,
// and an indexed picture's colours from its palette.
#include <algorithm>

#include "import/picture_reader.h"

namespace glymr {

namespace {

constexpr std::size_t RGBA_BYTES = 4;

}  // namespace

bool picture_too_large(std::uint64_t width, std::uint64_t height)
{
    return width == 0 || height == 0 || width > MAX_IMPORT_SIDE || height > MAX_IMPORT_SIDE ||
           width * height > static_cast<std::uint64_t>(MAX_IMPORT_PIXELS);
}

std::string colour_by_palette(ReadPicture& picture, const std::vector<std::uint8_t>& alpha)
{
    const std::size_t listed = picture.palette.size() / 3;
    picture.rgba.resize(picture.indices.size() * RGBA_BYTES);
    for (std::size_t i = 0; i < picture.indices.size(); ++i) {
        const std::size_t index = picture.indices[i];
        if (index >= listed) return "a pixel uses palette entry " + std::to_string(index) + ", which the picture lacks";
        std::copy_n(picture.palette.begin() + static_cast<std::ptrdiff_t>(3 * index), 3,
                    picture.rgba.begin() + static_cast<std::ptrdiff_t>(RGBA_BYTES * i));
        picture.rgba[RGBA_BYTES * i + 3] = index < alpha.size() ? alpha[index] : 0xFF;
    }
    return "";
}

}  // namespace glymr
