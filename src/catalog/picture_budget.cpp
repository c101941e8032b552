/*
 * Shares one file's pixel total among its planned pictures, first come, first served.
 * choose_what_fits holds the budget for a single pass: picture_turn judges a row without changing
 * anything, a step of the caller acts on it, and settle_picture notes the outcome under the
 * record's offset. Judging must come before settling, as a settled record is answered as a repeat.
 */
#include "catalog/picture_budget.h"

#include <unordered_set>


namespace glymr {

namespace {

bool too_large(const ManifestRow& row)
{
    return picture_pixels(row) > MAX_PICTURE_PIXELS;
}

}  // namespace

std::int64_t picture_pixels(const ManifestRow& row)
{
    return row.picture_width() * row.picture_height();
}

PictureTurn picture_turn(const PictureBudget& budget, const ManifestRow& row)
{
    // The lookup comes first, so a repeated record costs no pixels and keeps its first outcome,
    // however little of the total is left.
    if (const auto before = budget.tried.find(row.offset); before != budget.tried.end())
        return before->second ? PictureTurn::taken_before : PictureTurn::left_out_before;
    if (too_large(row)) return PictureTurn::too_large;
    // With a total of 100 and 60 spent, a picture of 40 pixels still fits and one of 41 does not.
    if (picture_pixels(row) > budget.total - budget.spent) return PictureTurn::over_budget;
    return PictureTurn::fits;
}

void settle_picture(PictureBudget& budget, const ManifestRow& row, bool taken)
{
    budget.tried[row.offset] = taken;
    // A picture that failed spends nothing and leaves its pixels to later ones.
    if (taken) budget.spent += picture_pixels(row);
}

std::string over_budget_message(const std::string& file, const std::vector<ManifestRow>& planned, std::size_t first,
                                const PictureBudget& budget)
{
    std::unordered_set<std::int32_t> rest;
    std::int64_t pixels = 0;
    for (std::size_t i = first; i < planned.size(); ++i) {
        const ManifestRow& row = planned[i];
        // The insert stands last, so only untried records of allowed size enter the set, and its
        // size counts each once.
        if (budget.tried.contains(row.offset) || too_large(row) || !rest.insert(row.offset).second) continue;
        pixels += picture_pixels(row);
    }
    return file + ": " + std::to_string(rest.size()) + " more picture" + (rest.size() == 1 ? "" : "s") + " (" +
           std::to_string(pixels) + " pixels) would pass the total of " + std::to_string(budget.total) +
           " pixels for one file; not exported (--max-pixels raises it)";
}

PicturesEnd choose_what_fits(const std::string& file, const std::vector<ManifestRow>& planned, std::int64_t total,
                             const PictureSteps& steps)
{
    PictureBudget budget{total, 0, {}};
    for (std::size_t i = 0; i < planned.size(); ++i) {
        if (steps.interrupted && steps.interrupted()) return PicturesEnd::interrupted;
        const ManifestRow& row = planned[i];
        switch (picture_turn(budget, row)) {
        case PictureTurn::taken_before:
            if (steps.shared) steps.shared(row);
            break;
        case PictureTurn::left_out_before:
            break;
        case PictureTurn::too_large:
            // Settled here so that further entries of the record are passed over without a second
            // report.
            settle_picture(budget, row, false);
            if (steps.too_large) steps.too_large(i, row);
            break;
        case PictureTurn::over_budget:
            // This row is not settled, so the message counts it too.
            if (steps.over_budget) steps.over_budget(i, over_budget_message(file, planned, i, budget));
            return PicturesEnd::over_budget;
        case PictureTurn::fits: {
            const Taken taken = steps.take(i, row);
            settle_picture(budget, row, taken == Taken::yes);
            if (taken == Taken::stop) return PicturesEnd::stopped;
            break;
        }
        }
    }
    return PicturesEnd::all_tried;
}

}  // namespace glymr
