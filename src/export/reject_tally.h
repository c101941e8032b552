#pragma once
// The sprites an export leaves out, counted by the reason: thousands of
// oversized records in a file of noise make one line, not thousands, unless
// each is asked for (--verbose).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/console.h"

namespace glymr {

struct RejectReason {
    std::string reason;  // said of many: "would be larger than 16777216 pixels"
    std::size_t count = 0;
    std::int32_t first_offset = 0;
    std::string first_detail;  // the whole line of the first sprite rejected for it
};

struct RejectTally {
    std::string file;
    bool list_each = false;
    std::vector<RejectReason> reasons;  // in the order first met
};

// Counts the sprite at `offset` under `reason`; `detail` is the line that
// says it of this one sprite. With `list_each` that line goes to `errors`
// at once.
void reject_sprite(RejectTally& tally, std::int32_t offset, std::string_view reason, const std::string& detail,
                   const Console& errors);

// One line per reason on `errors` (the sprite's own line when it is the only
// one); nothing when each was listed already.
void say_rejects(const RejectTally& tally, const Console& errors);

}  // namespace glymr
