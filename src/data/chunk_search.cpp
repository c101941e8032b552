// The ten chunk tag searches of an IFF file, made side by side over
// stretches of the file small enough to stay in the processor's cache rather
// than in ten passes over all of it. The chunks are still walked in tag
// order: those of the first tag as they are found, those of every later tag
// held back until the tags before it are done. Once the directory's budget
// is gone, the searches end too: no chunk found later could be walked.
#include <array>
#include <cstddef>

#include "data/directory.h"
#include "data/tag_search.h"

namespace glymr {

namespace {

constexpr std::size_t STRETCH_BYTES = 64 * 1024;
// The matches a later tag can hold back. A tag that finds more in one
// stretch is left at the start of that stretch and searches the rest of the
// file on its own once its turn comes.
constexpr std::size_t HELD_MATCHES = 512;

struct HeldSearch {
    TagSearch search;
    std::array<std::uint32_t, HELD_MATCHES> positions{};
    std::size_t held = 0;
    bool left_behind = false;
    std::size_t left_at = 0;  // the start of the stretch it was left at
};

}  // namespace

void scan_for_chunk_tags(const FileImage& image, ImageDirectory& directory, DirectoryWork& work)
{
    const auto size = static_cast<std::size_t>(image.size);
    const auto walk_chunk = [&](std::uint32_t position) { collect_chunk_offsets(image, position, directory, work); };

    TagSearch first{CHUNK_TAGS[0]};
    std::array<HeldSearch, CHUNK_TAGS.size() - 1> later;
    for (std::size_t t = 0; t < later.size(); ++t) later[t].search.tag = CHUNK_TAGS[t + 1];

    for (std::size_t from = 0; from < size && !work.stopped(); from += STRETCH_BYTES) {
        const std::size_t to = from + STRETCH_BYTES;
        search_tag_stretch(image, first, from, to, walk_chunk);
        for (HeldSearch& tag : later) {
            if (tag.left_behind) continue;
            const TagSearch before = tag.search;
            const std::size_t held_before = tag.held;
            bool overflowed = false;
            search_tag_stretch(image, tag.search, from, to, [&](std::uint32_t position) {
                if (tag.held == HELD_MATCHES) {
                    overflowed = true;
                    return;
                }
                tag.positions[tag.held++] = position;
            });
            if (overflowed) {
                tag.search = before;
                tag.held = held_before;
                tag.left_behind = true;
                tag.left_at = from;
            }
        }
    }

    for (HeldSearch& tag : later) {
        if (work.stopped()) return;
        for (std::size_t i = 0; i < tag.held; ++i) walk_chunk(tag.positions[i]);
        if (tag.left_behind) search_tag_stretch(image, tag.search, tag.left_at, size, walk_chunk);
    }
}

}  // namespace glymr
