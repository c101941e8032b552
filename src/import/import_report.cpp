/*
 * Puts the outcome of an import into words and changes none of the rows. `report` and `summary`
 * read the placements that planning left in the rows, so they make sense only after it.
 * `report_problems` works from refused results instead and folds those with the same trouble into
 * one line, unless every row is asked for. Pictures are named through `shown_name`, and the file's
 * name leads the summary and each problem line.
 */
#include "import/import_report.h"

#include <algorithm>

#include "import/import_options.h"
#include "system/command_line.h"
#include "system/shown_name.h"

namespace glymr {

namespace {

// The rows after the first of a kind, as in "3 more rows do not match the
// file": the words after one row, and after several.
struct MoreOfAKind {
    // Both views refer to string literals, so the struct can be returned and copied freely; text
    // built at run time would not live long enough here.
    std::string_view one;
    std::string_view several;
};

// Gives the words that follow "1 more row" or "3 more rows", which is why each pair differs in its
// verb. Troubles without words of their own leave the switch and get the general phrase.
MoreOfAKind told_of_more(RowTrouble trouble)
{
    switch (trouble) {
    case RowTrouble::mismatch: return {"does not match the file", "do not match the file"};
    case RowTrouble::unopened: return {"names a picture that cannot be read", "name pictures that cannot be read"};
    case RowTrouble::not_a_picture:
        return {"names a file that is no picture the importer reads",
                "name files that are no pictures the importer reads"};
    case RowTrouble::colours:
        return {"names a picture with colours the palette does not hold",
                "name pictures with colours the palette does not hold"};
    case RowTrouble::unencodable:
        return {"names a picture that cannot become a record", "name pictures that cannot become records"};
    case RowTrouble::none:
    case RowTrouble::over_budget: break;
    }
    return {"meets the same problem", "meet the same problem"};
}

std::string placement_text(const Row& row)
{
    // Used only for the in-place and rebuilt cases, since `new_length` stays 0 until a changed
    // record is laid out.
    const std::string sizes = ", " + std::to_string(row.result.old_end - row.entry->offset) + " bytes before, " +
                              std::to_string(row.new_length) + " after";
    switch (row.placement) {
    case Placement::unchanged: return "unchanged";
    case Placement::in_place: return "in place" + sizes;
    case Placement::rebuilt: return "table rebuilt" + sizes;
    // `earlier` must be set here; pairing sets it together with this placement.
    case Placement::same_as_earlier: return "the same record as " + shown_name(row.earlier->entry->picture);
    }
    return "";
}

}  // namespace

void report(const std::vector<Row>& rows, const Console& out)
{
    for (const Row& row : rows) {
        // A picture read from another file than the one named is always said.
        const bool sibling = !row.result.read_from.empty();
        if (row.placement == Placement::unchanged && !sibling) continue;
        // A row sharing a record that did not change is as silent as an unchanged one, unless its
        // picture came from another file.
        if (row.placement == Placement::same_as_earlier && !row.result.changed && !sibling) continue;
        std::string line = shown_name(row.entry->picture) + ": " + placement_text(row);
        // `siblings` counts the pictures found under the name: 1 gives "the only picture of its
        // name", 3 gives "the newest of the 3 pictures".
        if (sibling)
            line += " (read from " + shown_name(row.result.read_from) +
                    (row.result.siblings == 1
                         ? ", the only picture of its name)"
                         : ", the newest of the " + std::to_string(row.result.siblings) + " pictures of its name)");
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
        // Each comparison adds 0 or 1. Rows that share an earlier row's record count only in the
        // total: one in place, one sharing it, one rebuilt and one unchanged give "2 of 4 pictures
        // changed".
        in_place += row.placement == Placement::in_place;
        rebuilt += row.placement == Placement::rebuilt;
    }
    return file + ": " + std::to_string(in_place + rebuilt) + " of " + std::to_string(rows.size()) +
           " pictures changed (" + std::to_string(in_place) + " in place, " + std::to_string(rebuilt) +
           " with their table rebuilt)";
}

void report_problems(const std::vector<const RowResult*>& refused, const std::string& file, bool every_row,
                     const Console& errors)
{
    const auto say = [&](const std::string& line) { say_program_error(errors, IMPORT_PROGRAM, file + ": " + line); };
    if (every_row) {
        for (const RowResult* result : refused) say(result->problem);
        return;
    }
    // Each kind in the order its first row came.
    std::vector<std::pair<const RowResult*, std::size_t>> kinds;
    // Groups by trouble, keeping the first result of each and a count. The search is linear, but
    // there can be no more groups than RowTrouble has values.
    for (const RowResult* result : refused) {
        const auto same_kind = [&](const auto& kind) { return kind.first->trouble == result->trouble; };
        if (const auto known = std::find_if(kinds.begin(), kinds.end(), same_kind); known != kinds.end())
            ++known->second;
        else
            kinds.emplace_back(result, 1);
    }
    for (const auto& [first, count] : kinds) {
        // The first row is told by its own problem text, so four mismatches give that text and
        // then "; 3 more rows do not match the file".
        const std::size_t more = count - 1;
        if (more == 0) {
            say(first->problem);
            continue;
        }
        const MoreOfAKind words = told_of_more(first->trouble);
        say(first->problem + "; " + std::to_string(more) + (more == 1 ? " more row " : " more rows ") +
            std::string(more == 1 ? words.one : words.several) + " (--verbose names each)");
    }
}

}  // namespace glymr
