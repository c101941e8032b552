#pragma once
// The offsets at which sprites begin, found by walking the file's containers.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "data/console.h"
#include "data/file_image.h"
#include "data/format.h"

namespace glymr {

inline constexpr std::int32_t MAX_IMAGES = 1600;

// The chunks that hold sprites, searched for in this order, so that every
// chunk of one tag comes before any chunk of the next.
inline constexpr std::array<std::string_view, 10> CHUNK_TAGS{
    "SHAP", "VSHP", "CFRO", "CBAK", "CLEF", "CRIG", "GRID", "GUNS", "MFDSTARG", "TARGSEEK",
};

struct ImageDirectory {
    std::array<std::int32_t, MAX_IMAGES> offsets{};
    std::int32_t count = 0;
};

// Fills `directory` by the walk `kind` selects and prints
// "%i images recognised.\n". Always gives 0.
std::int32_t build_image_directory(const FileImage& image, FormatKind kind, ImageDirectory& directory,
                                   const Console& console);

// Searches the whole image once for `tag` (4 or 8 letters) and walks the
// chunk behind every occurrence, in file order.
void scan_for_tag(const FileImage& image, std::string_view tag, ImageDirectory& directory);

// Walks what scan_for_tag would for each of the ten chunk tags in turn, in
// the same order, but searches for all ten in one pass over the file.
void scan_for_chunk_tags(const FileImage& image, ImageDirectory& directory);

// The search of scan_for_tag: calls `found` with the position just past each
// occurrence, in file order. A partial match that breaks starts again at the
// next byte, and the byte after a match is passed over unread.
void find_tag_occurrences(const FileImage& image, std::string_view tag,
                          const std::function<void(std::uint32_t)>& found);

// Appends the sprite offsets of the chunk whose length begins at `position`,
// the first byte after its tag.
void collect_chunk_offsets(const FileImage& image, std::uint32_t position, ImageDirectory& directory);

}  // namespace glymr
