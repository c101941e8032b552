#pragma once
// The sprites an export leaves out for being too large, counted by the
// reason: thousands of oversized records in a file of noise make one line,
// not thousands. The exporter says them on standard error (each one with
// --verbose), the web page beside its export in the exporter's words.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/manifest.h"

namespace glymr {

struct RejectReason {
    std::string reason;  // said of many: "would be larger than 16777216 pixels"
    std::size_t count = 0;
    std::int32_t first_offset = 0;
    std::string first_detail;  // the whole line of the first sprite rejected for it
};

struct RejectTally {
    std::string file;
    std::vector<RejectReason> reasons;  // in the order first met
};

// Counts the record of `row`, whose picture would be larger than
// MAX_PICTURE_PIXELS; gives the line that says it of this one record.
std::string reject_too_large(RejectTally& tally, const ManifestRow& row);

// One line per reason, without line ends: the sprite's own line when it is
// the only one, else how many and the first.
std::vector<std::string> reject_lines(const RejectTally& tally);

}  // namespace glymr
