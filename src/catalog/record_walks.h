#pragma once
// The walks the exporter makes over a file's records, from a budget linear
// in the file. A record has no stored length: its rows go on until a zero
// word, so records that overlap walk the same bytes again, as often as the
// directory lists a start inside them. Records that do not overlap walk the
// file at most once for each of their walks, far below the budget.
#include <cstdint>
#include <optional>
#include <string>

#include "data/file_image.h"
#include "data/work_budget.h"
#include "catalog/sprite_picture.h"

namespace glymr {

struct WalkWork {
    WorkBudget budget;
    std::int32_t records = 0;     // records measured and paid for
    std::int32_t stopped_at = 0;  // once stopped: the offset of the record left out

    std::uint64_t bytes_walked() const { return budget.spent; }
    bool stopped() const { return budget.ran_out; }
};

// 2^24 bytes, and 8 for each byte of a file of `size` bytes.
WorkBudget walk_budget(std::int64_t size);

// Measures the record at `offset` and pays for `walks` walks over its bytes:
// this one and those that will paint it, so that every record measured can
// be painted. Empty, and nothing more is measured, once the budget cannot
// pay; the budget then holds how far the walks got.
std::optional<SpriteLayout> measure_paid_sprite(const FileImage& image, std::int32_t offset, std::uint64_t walks,
                                                WalkWork& work);

// The line that tells stopped walks, without its line end.
std::string walk_stop_message(const WalkWork& work);

}  // namespace glymr
