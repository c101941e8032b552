#include "catalog/record_walks.h"

#include <algorithm>

namespace glymr {

WorkBudget walk_budget(std::int64_t size)
{
    return linear_work_budget(size, 32);
}

std::optional<SpriteLayout> measure_paid_sprite(const FileImage& image, std::int32_t offset, std::uint64_t walks,
                                                WalkWork& work)
{
    if (work.stopped()) return std::nullopt;
    // One walk reads forwards from the offset and never past the end of the
    // image, so paying after it passes the budget by one file at most.
    const SpriteLayout layout = measure_sprite(image, offset);
    const auto bytes = static_cast<std::uint64_t>(std::max(layout.end.end - offset, 0));
    if (!work.budget.spend(walks * bytes)) {
        work.stopped_at = offset;
        return std::nullopt;
    }
    ++work.records;
    return layout;
}

std::string walk_stop_message(const WalkWork& work)
{
    return "Record walks stopped after " + std::to_string(work.bytes_walked()) + " bytes walked, at offset " +
           std::to_string(work.stopped_at) + " after " + std::to_string(work.records) + " record" +
           (work.records == 1 ? "" : "s") + ": the file's records overlap; later ones are not exported.";
}

}  // namespace glymr
