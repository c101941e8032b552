#pragma once
// Looking for sprite records that no directory entry leads to: at every
// offset that no known record covers, does a believable record begin?
#include <cstdint>
#include <optional>
#include <vector>

#include "data/file_image.h"

namespace glymr {

// The bytes [begin, end) of the image that a record takes up.
struct ByteRange {
    std::int32_t begin = 0;
    std::int32_t end = 0;
};

// The end of the record at `offset` when it looks like one a game would
// store: extents of at most 320 x 200, every row at least one pixel long and
// inside the declared area, no run carrying past its row's pixel count, a
// terminator inside the image and at least one pixel. Empty otherwise.
std::optional<std::int32_t> plausible_record_end(const FileImage& image, std::int32_t offset);

// The offsets, in file order, of plausible records that lie wholly in bytes
// that `taken` leaves free. Each record found takes its bytes too, so no two
// of them overlap.
std::vector<std::int32_t> scan_for_records(const FileImage& image, std::vector<ByteRange> taken);

}  // namespace glymr
