// The page reads palette files without libpng, which the module is built
// without: a PNG given as a palette file is recognised and turned down.
#include "palette/palette_png.h"

#include <algorithm>
#include <array>

namespace glymr {

bool looks_like_png(std::span<const std::uint8_t> bytes)
{
    static constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::string read_png_palette(std::span<const std::uint8_t>, bool, WideColours&)
{
    return "the page reads no palette from a PNG; save it as JASC-PAL, GIMP or a colour table";
}

}  // namespace glymr
