/*
 * Groups rejected sprites by the text of their reason: reject_sprite is called once per rejected
 * sprite, and say_rejects once after the last, on the same tally.
 */
#include "export/reject_tally.h"

#include <algorithm>

#include "export/output_file.h"

namespace glymr {

void reject_sprite(RejectTally& tally, std::int32_t offset, std::string_view reason, const std::string& detail,
                   const Console& errors)
{
    if (tally.list_each) say_error(errors, detail);
    // The reason's text is the whole key, so whatever varies from sprite to sprite belongs in
    // `detail`; in the reason it would give each sprite an entry and a line of its own.
    const auto known = std::find_if(tally.reasons.begin(), tally.reasons.end(),
                                    [&](const RejectReason& r) { return r.reason == reason; });
    if (known != tally.reasons.end()) {
        ++known->count;
        return;
    }
    tally.reasons.push_back({std::string(reason), 1, offset, detail});
}

void say_rejects(const RejectTally& tally, const Console& errors)
{
    if (tally.list_each) return;
    for (const RejectReason& r : tally.reasons) {
        if (r.count == 1) {
            say_error(errors, r.first_detail);
            continue;
        }
        say_error(errors, tally.file + ": " + std::to_string(r.count) + " sprites " + r.reason +
                              ", the first at offset " + std::to_string(r.first_offset) +
                              "; not exported (--verbose lists each)");
    }
}

}  // namespace glymr
