#pragma once
// The pictures of one file taken in plan order within its total of pixels:
// each record once however many entries list it, none larger than one
// picture may be, and none once the next would pass the total. The
// exporter spends it on the pictures it writes, the web page on those it
// paints.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/manifest.h"

namespace glymr {

struct PictureBudget {
    std::int64_t total = 0;  // pixels after scaling
    std::int64_t spent = 0;
    std::unordered_map<std::int32_t, bool> tried;  // each record's offset, once tried: whether it was taken
};

enum class PictureTurn {
    taken_before,      // a further entry of a record whose picture was taken
    left_out_before,   // a further entry of a record that was left out
    too_large,         // larger than MAX_PICTURE_PIXELS
    over_budget,       // would pass the total: this and every later picture is left out
    fits,
};

std::int64_t picture_pixels(const ManifestRow& row);

PictureTurn picture_turn(const PictureBudget& budget, const ManifestRow& row);

// Records how the picture of `row`'s record ended: taken (its pixels spent) or not.
void settle_picture(PictureBudget& budget, const ManifestRow& row, bool taken);

// "FILE: 12 more pictures (201326592 pixels) would pass the total ..." for
// the pictures of `planned` from `first` on that were not tried already.
std::string over_budget_message(const std::string& file, const std::vector<ManifestRow>& planned, std::size_t first,
                                const PictureBudget& budget);

}  // namespace glymr
