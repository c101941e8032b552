#pragma once
// Editing in rounds: a manifest is taken only for the data file it
// describes, and once a new file is written the folder's manifests are
// rewritten to describe that one, so that the next round starts from them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/data_identity.h"
#include "catalog/manifest.h"
#include "catalog/manifest_reader.h"
#include "data/container_rebuild.h"
#include "data/file_image.h"
#include "import/import_plan.h"
#include "import/import_verify.h"

namespace glymr {

// Empty when every row that names a data file names the bytes of `file`
// (whatever it is called now); otherwise one line that says which file the
// manifest at `manifest` describes and what to do. Rows that name none, as
// before manifests did, are taken as they are.
std::string check_manifest_describes(const std::vector<ManifestEntry>& entries, const DataIdentity& file,
                                     const std::filesystem::path& manifest);

// The rows glymr-export would write for the new file `image`, named
// `identity`, in the manifest's order and under the pictures' own names:
// each row's record found where `map` moved it from the old file, at the
// scale its picture was read at. The records in `measured` take their
// layouts from it rather than being measured again.
std::vector<ManifestRow> rows_of_new_file(const std::vector<Row>& rows, const FileImage& image, const PositionMap& map,
                                          const MeasuredRecords& measured, const DataIdentity& identity);

// Replaces manifest.json and manifest.csv in `folder` with `rows`, each
// complete or not at all. Empty when done; otherwise what failed.
std::string rewrite_manifests(const std::filesystem::path& folder, const std::vector<ManifestRow>& rows);

}  // namespace glymr
