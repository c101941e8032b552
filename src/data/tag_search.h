#pragma once
// The chunk tag search, made in stretches: the directory's ten searches go
// side by side over stretches of the file that stay in the processor's cache.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "data/file_image.h"
#include "data/search_path.h"

namespace glymr {

// One tag's search (of four letters or more) between stretches. `next` is
// where the last match or broken match left it, the next byte it compares
// with the first letter; the bytes between there and the stretch searched
// last hold no match.
struct TagSearch {
    std::string_view tag;
    std::size_t next = 0;
};

// Goes on with `search` over the stretch [from, to), which begins where the
// stretch before it ended: calls `found` with the position just past each
// match that begins in the stretch, in file order. A match may read past `to`.
// `path` must be one the processor runs.
void search_tag_stretch(const FileImage& image, TagSearch& search, std::size_t from, std::size_t to,
                        const std::function<void(std::uint32_t)>& found, SearchPath path);

// Goes on with `search` until it has passed `candidate`, where the tag's
// first four letters stand, calling `found` if a match begins there. For a
// search that finds its candidates by other means: every one at or after
// `next` must be given, in file order; one before `next` is passed over.
void pass_tag_candidate(const FileImage& image, TagSearch& search, std::size_t candidate,
                        const std::function<void(std::uint32_t)>& found);

}  // namespace glymr
