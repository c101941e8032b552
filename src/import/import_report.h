#pragma once
// What the importer says of the rows: per picture what became of it, and
// the summary line.
#include <string>
#include <vector>

#include "system/console.h"
#include "import/import_plan.h"

namespace glymr {

// One line per changed picture and per picture read from a newer one of
// its stem, or with `every_row` per picture.
void report(const std::vector<Row>& rows, bool every_row, const Console& out);

// "FILE: N of M pictures changed (I in place, R with their table rebuilt)".
std::string summary(const std::vector<Row>& rows, const std::string& file);

}  // namespace glymr
