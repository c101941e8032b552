#pragma once
// The list of what an export wrote: one row per picture, as JSON and as CSV
// with the same columns in the same order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/aligned_box.h"
#include "catalog/data_identity.h"
#include "catalog/grab_chunk.h"
#include "catalog/sprite_picture.h"

namespace glymr {

inline constexpr std::string_view MANIFEST_JSON = "manifest.json";
inline constexpr std::string_view MANIFEST_CSV = "manifest.csv";

enum class RecordSource { directory, scan };

struct ManifestRow {
    std::string picture;       // the picture's file name in the output folder
    std::int32_t number = 0;   // its number in that name, its place among those planned
    std::int32_t index = -1;   // the directory entry; -1 for a record found by scan
    std::int32_t offset = 0;   // where the record begins in the data file
    SpriteLayout layout;
    std::int32_t scale = 1;
    RecordSource source = RecordSource::directory;
    std::string palette;  // the palette's name, as the command line gives it
    std::optional<std::uint8_t> background;  // the index of undrawn pixels, in a BMP only
    std::optional<DataIdentity> data;        // the data file the row describes
    // With --aligned, the box every picture of the export is cut to; the
    // picture is then this box, not the layout's own.
    std::optional<AlignedBox> canvas;

    // The picture's size, scale included.
    std::int64_t picture_width() const;
    std::int64_t picture_height() const;
};

// Where the record's origin lies in the row's picture, scale included: the
// manifest's origin_x and origin_y, and a PNG picture's grAb chunk.
PictureOrigin picture_origin(const ManifestRow& row);

// The columns of catalog/manifest_fields.h, in its order. The origin is its
// place in the picture, the width and height the record's own picture's
// (smaller than an aligned picture), all scale included; a scan find has no
// index, a PNG no background, a row of an unnamed file no data file. The
// importer reads them back.
std::string manifest_json(const std::vector<ManifestRow>& rows);
std::string manifest_csv(const std::vector<ManifestRow>& rows);

}  // namespace glymr
