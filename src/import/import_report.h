#pragma once
// What the importer says of the rows: per picture what became of it, and
// the summary line.
#include <string>
#include <vector>

#include "system/console.h"
#include "import/import_plan.h"

namespace glymr {

// One line per changed picture: the same for a dry run as for the real one.
void report(const std::vector<Row>& rows, const Console& out);

// "FILE: N of M pictures changed (I in place, R with their table rebuilt)".
std::string summary(const std::vector<Row>& rows, const std::string& file);

}  // namespace glymr
