#pragma once
// What becomes of every manifest row: the rows that name one record paired,
// the changed records laid out in place or grown, and the records the new
// file must hold for the check before writing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalog/data_file.h"
#include "data/container_rebuild.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "data/format.h"
#include "data/iff_tree.h"
#include "data/work_budget.h"
#include "import/import_verify.h"
#include "catalog/manifest_reader.h"
#include "import/row_import.h"

namespace glymr {

enum class Placement { unchanged, in_place, rebuilt, same_as_earlier };

// One manifest row and what becomes of it.
struct Row {
    const ManifestEntry* entry = nullptr;
    RowResult result;
    Placement placement = Placement::unchanged;
    std::size_t new_length = 0;
    const Row* earlier = nullptr;  // the first row naming the same record
};

// The splices that make the new file, and the IFF tree once a record grows.
struct Layout {
    std::vector<RecordSplice> splices;
    std::optional<std::vector<IffNode>> tree;
    bool grows = false;
};

// Rows naming one record must agree on what it becomes; the later ones are
// then marked as the same as the first.
std::string pair_shared_records(std::vector<Row>& rows);

// A splice for every changed record, in file order: written over the old
// one when it fits, grown where its containers allow. Empty when done;
// otherwise why a record can change neither way.
std::string lay_out_changes(std::vector<Row>& rows, const DataFile& data, Layout& layout);

// Every record the new file must hold: those of the manifest and those of
// the directory it does not name, whose walks are paid from `budget`.
// Empty when it ran out.
std::optional<std::vector<ExpectedRecord>> expected_records(const std::vector<Row>& rows, const DataFile& data,
                                                            WorkBudget& budget);

}  // namespace glymr
