#pragma once
// Looking for sprite records that no directory entry leads to: at every
// offset that no known record covers, does a believable record begin?
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/file_image.h"
#include "data/work_budget.h"
#include "render/sprite_walk.h"

namespace glymr {

// The bytes [begin, end) of the image that a record takes up.
struct ByteRange {
    std::int32_t begin = 0;
    std::int32_t end = 0;
};

// Whether the extents declare an area of at most 320 x 200, the screen a
// game draws its sprites on.
bool fits_the_screen(const SpriteHeader& header);

// The end of the record at `offset` when it looks like one a game would
// store: extents of at most 320 x 200, every row at least one pixel long and
// inside the declared area, no run carrying past its row's pixel count, a
// terminator inside the image and at least one pixel. Empty otherwise.
std::optional<std::int32_t> plausible_record_end(const FileImage& image, std::int32_t offset);

// The bytes the scan parses, from a budget linear in the file: the extents
// of every offset tried and the rows behind them. The rows behind a row
// start are parsed once, however many overlapping records lead to them:
// random bytes cost 8 bytes parsed for each byte of the file (the extents
// at every offset), the sample files about 1, rows that look right from
// every start about 10. What rows cannot share (long stretches of runs that
// draw nothing, which every overlapping row reaching them reads) runs out
// of budget, and the scan stops there.
struct ScanWork {
    WorkBudget budget;
    std::int32_t stopped_at = 0;  // once stopped: the first offset not tried

    std::uint64_t bytes_parsed() const { return budget.spent; }
    bool stopped() const { return budget.ran_out; }
};

// 2^24 bytes, and 64 for each byte of a file of `size` bytes.
WorkBudget scan_budget(std::int64_t size);

// The line that tells a stopped scan, without its line end.
std::string scan_stop_message(const ScanWork& work);

// The offsets, in file order, of plausible records that lie wholly in bytes
// that `taken` leaves free. Each record found takes its bytes too, so no two
// of them overlap.
std::vector<std::int32_t> scan_for_records(const FileImage& image, std::vector<ByteRange> taken, ScanWork& work);

}  // namespace glymr
