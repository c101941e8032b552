#pragma once
// The pictures an export of one data file would hold, before any is painted:
// a manifest row for every directory entry and, when asked, every record the
// scan finds, each record measured once and paid for from the file's walks.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/manifest.h"
#include "catalog/picture_names.h"
#include "catalog/record_scan.h"
#include "catalog/record_walks.h"
#include "data/directory.h"
#include "data/file_image.h"

namespace glymr {

struct PlanSettings {
    PictureFormat format = PictureFormat::png;
    std::int32_t scale = 1;
    bool scan = false;
    // The walks each record takes: measured, painted, and painted on the sheet.
    std::uint64_t walks = 2;
};

// One row per directory entry, in directory order, then (with `scan`) one
// per record found outside the directory, in file order, each named
// STEM_0000.EXT and on by its place in that list; the rows of further
// entries at an offset listed before name the first one's picture. The scan
// spends from `scan_work`, the walks over the records from `walk_work`: once
// it cannot pay for a record, the rows end before it.
std::vector<ManifestRow> plan_pictures(const FileImage& image, const ImageDirectory& directory,
                                       const std::string& stem, const PlanSettings& settings, ScanWork& scan_work,
                                       WalkWork& walk_work);

}  // namespace glymr
