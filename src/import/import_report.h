#pragma once
// What the importer says of the rows: per picture what became of it, the
// summary line, and what kept rows from going back.
#include <string>
#include <vector>

#include "system/console.h"
#include "import/import_plan.h"

namespace glymr {

// One line per changed picture and per picture read from a newer one of
// its stem: the same for a dry run as for the real one.
void report(const std::vector<Row>& rows, const Console& out);

// "FILE: N of M pictures changed (I in place, R with their table rebuilt)".
std::string summary(const std::vector<Row>& rows, const std::string& file);

// The problems of `refused` (each row once), every line naming `file`: one
// line for each kind of problem, the first row's and how many more rows met
// it; with `every_row` one line for each row.
void report_problems(const std::vector<const RowResult*>& refused, const std::string& file, bool every_row,
                     const Console& errors);

}  // namespace glymr
