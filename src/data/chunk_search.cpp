// The ten chunk tag searches of an IFF file, made together over stretches
// of the file small enough to stay in the processor's cache rather than in
// ten passes over all of it. The chunks are still walked in tag
// order: those of the first tag as they are found, those of every later tag
// held back until the tags before it are done. Once the directory's budget
// is gone, the searches end too: no chunk found later could be walked; and
// so they do once the walks are settled (a full directory, budget to spare).
#include <array>
#include <cstddef>
#include <span>

#include "data/directory.h"
#include "data/tag_search.h"
#include "data/tag_set_search.h"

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
    // Where the search stood when the current stretch began, to go back to.
    TagSearch before;
    std::size_t held_before = 0;
    bool overflowed = false;
};

}  // namespace

void scan_for_chunk_tags(const FileImage& image, ImageDirectory& directory, DirectoryWork& work, SearchPath path)
{
    const auto size = static_cast<std::size_t>(image.size);
    const auto walk_chunk = [&](std::uint32_t position) { collect_chunk_offsets(image, position, directory, work); };

    TagSearch first{CHUNK_TAGS[0]};
    std::array<HeldSearch, CHUNK_TAGS.size() - 1> later;
    for (std::size_t t = 0; t < later.size(); ++t) later[t].search.tag = CHUNK_TAGS[t + 1];

    const auto searching = [&] { return !work.stopped() && !chunk_walks_settled(image, directory, work); };
    for (std::size_t from = 0; from < size && searching(); from += STRETCH_BYTES) {
        // The first tag, then every later one still searched with it.
        std::array<TagSearch*, CHUNK_TAGS.size()> searches{&first};
        std::array<HeldSearch*, CHUNK_TAGS.size()> holders{};
        std::size_t searched = 1;
        for (HeldSearch& tag : later) {
            if (tag.left_behind) continue;
            tag.before = tag.search;
            tag.held_before = tag.held;
            tag.overflowed = false;
            holders[searched] = &tag;
            searches[searched++] = &tag.search;
        }
        search_tags_stretch(image, std::span(searches.data(), searched), from, from + STRETCH_BYTES,
                            [&](std::size_t index, std::uint32_t position) {
                                HeldSearch* const tag = holders[index];
                                if (tag == nullptr) {
                                    walk_chunk(position);
                                } else if (tag->held == HELD_MATCHES) {
                                    tag->overflowed = true;
                                } else {
                                    tag->positions[tag->held++] = position;
                                }
                            },
                            path);
        for (std::size_t i = 1; i < searched; ++i) {
            HeldSearch& tag = *holders[i];
            if (!tag.overflowed) continue;
            tag.search = tag.before;
            tag.held = tag.held_before;
            tag.left_behind = true;
            tag.left_at = from;
        }
    }

    for (HeldSearch& tag : later) {
        if (!searching()) return;
        for (std::size_t i = 0; i < tag.held; ++i) walk_chunk(tag.positions[i]);
        if (tag.left_behind) search_tag_stretch(image, tag.search, tag.left_at, size, walk_chunk, path);
    }
}

}  // namespace glymr
