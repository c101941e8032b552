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

void report(const std::vector<Row>& rows, bool every_row, const Console& out)
{
    for (const Row& row : rows) {
        // A picture read from another file than the one named is always said.
        const bool sibling = !row.result.read_from.empty();
        if (row.placement == Placement::unchanged && !every_row && !sibling) continue;
        if (row.placement == Placement::same_as_earlier && !row.result.changed && !every_row && !sibling) continue;
        std::string line = row.entry->picture + ": " + placement_text(row);
        if (sibling)
            line += " (read from " + row.result.read_from +
                    (row.result.siblings == 1 ? ", the only picture of its name)"
                                              : ", the newest of the " + std::to_string(row.result.siblings) +
                                                    " pictures of its name)");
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
