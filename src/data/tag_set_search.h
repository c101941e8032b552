#pragma once
// Several tag searches made in one pass over a stretch: both halves of each
// byte looked up in small tables tell which tags may begin there, and only
// there are a tag's letters compared. That takes a byte shuffle of 32 lanes
// (AVX2); on the plain path the searches go one after the other instead.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "data/file_image.h"
#include "data/tag_search.h"

namespace glymr {

// Goes on with each of `searches` over the stretch [from, to) as
// search_tag_stretch does for one: calls `found` with the search's index in
// `searches` and the position just past each of its matches that begins in
// the stretch. Each search's matches come in file order. `path` must be one
// the processor runs.
void search_tags_stretch(const FileImage& image, std::span<TagSearch* const> searches, std::size_t from,
                         std::size_t to, const std::function<void(std::size_t, std::uint32_t)>& found,
                         SearchPath path);

}  // namespace glymr
