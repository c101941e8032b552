// What reading a picture asks of every format alike, wherever its pixels
// were decoded (libpng, SDL_image, or the page's browser): the size limit,
// and an indexed picture's colours from its palette.
#include <algorithm>
#include <array>
#include <cstring>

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
    const std::size_t listed = std::min<std::size_t>(picture.palette.size() / 3, 256);
    // Each entry's four bytes made once, for every pixel of it to take whole.
    std::array<std::array<std::uint8_t, RGBA_BYTES>, 256> entries{};
    for (std::size_t index = 0; index < listed; ++index) {
        std::copy_n(picture.palette.begin() + static_cast<std::ptrdiff_t>(3 * index), 3, entries[index].begin());
        entries[index][3] = index < alpha.size() ? alpha[index] : 0xFF;
    }
    picture.rgba.resize(picture.indices.size() * RGBA_BYTES);
    std::uint8_t* rgba = picture.rgba.data();
    for (const std::uint8_t index : picture.indices) {
        if (index >= listed) return "a pixel uses palette entry " + std::to_string(index) + ", which the picture lacks";
        std::memcpy(rgba, entries[index].data(), RGBA_BYTES);
        rgba += RGBA_BYTES;
    }
    return "";
}

}  // namespace glymr
