// The page takes no animation back (glymr-import --gif): the module is
// built without giflib, so a GIF's frames are turned down.
#include "import/gif_reader.h"

namespace glymr {

namespace {

constexpr const char* NO_ANIMATIONS = "the page reads no animation's frames; use glymr-import --gif";

}  // namespace

std::string outline_gif(std::span<const std::uint8_t>, GifOutline&) { return NO_ANIMATIONS; }

std::string read_gif_frames(std::span<const std::uint8_t>, WorkBudget&,
                            const std::function<void(std::size_t, const std::vector<std::uint8_t>&)>&)
{
    return NO_ANIMATIONS;
}

}  // namespace glymr
