#include "import/import_report.h"

namespace glymr {

namespace {

std::string placement_text(const Row& row)
{
    const std::string sizes = ", " + std::to_string(row.result.old_end - row.entry->offset) + " bytes before, " +
                              std::to_string(row.new_length) + " after";
    switch (row.placement) {
    case Placement::unchanged: return "unchanged";
    case Placement::in_place: return "in place" + sizes;
    case Placement::rebuilt: return "table rebuilt" + sizes;
    case Placement::same_as_earlier: return "the same record as " + row.earlier->entry->picture;
    }
    return "";
}

}  // namespace

void report(const std::vector<Row>& rows, const Console& out)
{
    for (const Row& row : rows) {
        if (row.placement == Placement::unchanged) continue;
        if (row.placement == Placement::same_as_earlier && !row.result.changed) continue;
        std::string line = row.entry->picture + ": " + placement_text(row);
        if (row.result.nearest > 0)
            line += " (" + std::to_string(row.result.nearest) + " pixels given the nearest colour)";
        out.say(line + "\n");
    }
}

std::string summary(const std::vector<Row>& rows, const std::string& file)
{
    std::size_t in_place = 0;
    std::size_t rebuilt = 0;
    for (const Row& row : rows) {
        in_place += row.placement == Placement::in_place;
        rebuilt += row.placement == Placement::rebuilt;
    }
    return file + ": " + std::to_string(in_place + rebuilt) + " of " + std::to_string(rows.size()) +
           " pictures changed (" + std::to_string(in_place) + " in place, " + std::to_string(rebuilt) +
           " with their table rebuilt)";
}

}  // namespace glymr
