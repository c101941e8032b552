/*
 * Groups oversized sprites by the wording of their reason and turns the groups into lines to
 * print. Counting a sprite changes the tally and also hands back that sprite's own line; making
 * the summary only reads the tally, so it belongs after the last sprite has been counted.
 */
#include "catalog/reject_tally.h"

#include <algorithm>

#include "catalog/picture_budget.h"

namespace glymr {

std::string reject_too_large(RejectTally& tally, const ManifestRow& row)
{
    const std::string reason = "would be larger than " + std::to_string(MAX_PICTURE_PIXELS) + " pixels";
    std::string detail = tally.file + ": the sprite at offset " + std::to_string(row.offset) + " would be " +
                         std::to_string(row.picture_width()) + " x " + std::to_string(row.picture_height()) +
                         " pixels; not exported";
    const auto known = std::find_if(tally.reasons.begin(), tally.reasons.end(),
                                    [&](const RejectReason& r) { return r.reason == reason; });
    // The first sprite of a reason fixes the offset and the line kept for it; later ones raise
    // only the count, so the summary can still name where to look.
    if (known != tally.reasons.end())
        ++known->count;
    else
        tally.reasons.push_back({reason, 1, row.offset, detail});
    return detail;
}

std::vector<std::string> reject_lines(const RejectTally& tally)
{
    std::vector<std::string> lines;
    for (const RejectReason& r : tally.reasons) {
        if (r.count == 1) {
            lines.push_back(r.first_detail);
            continue;
        }
        lines.push_back(tally.file + ": " + std::to_string(r.count) + " sprites " + r.reason +
                        ", the first at offset " + std::to_string(r.first_offset) +
                        "; not exported (--verbose lists each)");
    }
    return lines;
}

}  // namespace glymr
