#pragma once
// The pictures of one file taken in plan order within its total of pixels:
// each record once however many entries list it, none larger than one
// picture may be, and none once the next would pass the total. The
// exporter spends it on the pictures it writes, the web page on those it
// paints, both through choose_what_fits.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/manifest.h"

namespace glymr {

// Largest picture written, in pixels after scaling: far beyond any sprite a
// game stores, and small enough that garbage extents cannot exhaust memory.
inline constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{1} << 24;
// The pictures of one file together, in pixels after scaling, unless
// --max-pixels says otherwise: far above any game's art, far below what a
// file of a few kilobytes can ask for by listing one huge record 1600 times.
inline constexpr std::int64_t DEFAULT_MAX_PIXELS = std::int64_t{1} << 28;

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

enum class PicturesEnd {
    all_tried,    // every planned picture was tried (some may have failed)
    over_budget,  // the file's total of pixels was spent
    stopped,      // a failure that every later picture would meet as well
    interrupted,
};

enum class Taken { yes, no, stop };  // `stop`: not taken, and no later one would be

// What a front end does with the planned pictures as the budget lets them
// through, `at` being the row's place in the plan. Only `take` is required.
struct PictureSteps {
    std::function<Taken(std::size_t at, const ManifestRow& row)> take;
    std::function<void(const ManifestRow& row)> shared;  // a further entry of a record taken
    std::function<void(std::size_t at, const ManifestRow& row)> too_large;
    std::function<void(std::size_t at, const std::string& message)> over_budget;
    std::function<bool()> interrupted;  // asked before every row
};

// Goes through `planned` in order within a total of `total` pixels, handing
// each row to the step its turn calls for, until all were tried, the total
// is spent, `take` says stop, or `interrupted` says so.
PicturesEnd choose_what_fits(const std::string& file, const std::vector<ManifestRow>& planned, std::int64_t total,
                             const PictureSteps& steps);

}  // namespace glymr
