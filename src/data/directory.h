#pragma once
// The offsets at which sprites begin, found by walking the file's containers.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/console.h"
#include "data/file_image.h"
#include "data/format.h"
#include "data/search_path.h"
#include "data/work_budget.h"

namespace glymr {

inline constexpr std::int32_t MAX_IMAGES = 1600;

// The chunks that hold sprites, searched for in this order, so that every
// chunk of one tag comes before any chunk of the next.
inline constexpr std::array<std::string_view, 10> CHUNK_TAGS{
    "SHAP", "VSHP", "CFRO", "CBAK", "CLEF", "CRIG", "GRID", "GUNS", "MFDSTARG", "TARGSEEK",
};

// A shape table the walk took offsets from, for tools that rewrite the
// containers around the sprites. Positions are offsets into the file.
struct ShapeTablePlace {
    std::uint32_t start = 0;        // its size word
    std::uint32_t entries_end = 0;  // start + entry 0
    // Where its contents end: start + size word for a sub-file or a table
    // of a chunk, the end of the file for the file's own table.
    std::uint32_t end = 0;
    // The chunk length's position for a table inside an IFF chunk, else 0.
    std::uint32_t chunk = 0;
    // The entries lead to sub-files (the file's own table of a WC or PAK
    // file), not to sprites.
    bool of_sub_files = false;
    std::int32_t first_image = 0;  // the directory index of its first offset
    std::int32_t images = 0;       // how many offsets it gave
};

struct ImageDirectory {
    std::array<std::int32_t, MAX_IMAGES> offsets{};
    std::int32_t count = 0;
    // When set, every table whose offsets the walk keeps is added here, in
    // directory order (and the file's own table of sub-files first).
    std::vector<ShapeTablePlace>* places = nullptr;
};

// The work of the walks, spent from one budget: every entry read, by either
// walk, and every shape table the chunk walk steps to. Tables that point back
// into themselves can make the walks read the same entries over and over;
// once the budget is gone they stop at once. The offsets found until then
// stay, but not those of a table the walk was still reading, which is
// dropped as if its next entry were bad.
struct DirectoryWork {
    WorkBudget budget;
    std::uint64_t entries_read = 0;
    std::uint64_t tables_stepped = 0;

    bool stopped() const { return budget.ran_out; }
};

// The directory's budget for a file of `size` bytes. Honest files read each
// entry once, a few times where their chunks overlap; sixteen reads for every
// word of the file on top of 2^24 leaves them far below it.
WorkBudget directory_budget(std::int64_t size);

// Fills `directory` by the walk `kind` selects, within directory_budget, and
// prints "%i images recognised.\n". A stop is the caller's to tell.
DirectoryWork build_image_directory(const FileImage& image, FormatKind kind, ImageDirectory& directory,
                                    const Console& console);

// The walks alone, spending from `work` (the directory is not cleared first).
void walk_image_directory(const FileImage& image, FormatKind kind, ImageDirectory& directory, DirectoryWork& work);

// The line that tells a stopped walk, without its line end.
std::string directory_stop_message(const DirectoryWork& work);

// Searches the whole image once for `tag` (4 or 8 letters) and walks the
// chunk behind every occurrence, in file order.
void scan_for_tag(const FileImage& image, std::string_view tag, ImageDirectory& directory, DirectoryWork& work,
                  SearchPath path = fastest_search_path());

// Walks what scan_for_tag would for each of the ten chunk tags in turn, in
// the same order, but searches for all ten in one pass over the file, on
// `path`, which must be one the processor runs.
void scan_for_chunk_tags(const FileImage& image, ImageDirectory& directory, DirectoryWork& work, SearchPath path);

// The search of scan_for_tag: calls `found` with the position just past each
// occurrence, in file order. A partial match that breaks starts again at the
// next byte, and the byte after a match is passed over unread.
void find_tag_occurrences(const FileImage& image, std::string_view tag,
                          const std::function<void(std::uint32_t)>& found,
                          SearchPath path = fastest_search_path());

// Appends the sprite offsets of the chunk whose length begins at `position`,
// the first byte after its tag.
void collect_chunk_offsets(const FileImage& image, std::uint32_t position, ImageDirectory& directory,
                           DirectoryWork& work);

// Whether no chunk found from now on can change what the chunk walks give:
// the directory is full, so a chunk walked takes one table step and no
// offset, and the budget left pays that step at every place in the file
// where a chunk tag could stand, so it cannot run out either. The searches
// stop there, the rest of the file unread.
bool chunk_walks_settled(const FileImage& image, const ImageDirectory& directory, const DirectoryWork& work);

}  // namespace glymr
