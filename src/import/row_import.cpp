#include "import/row_import.h"

#include <algorithm>
#include <stdexcept>

#include "catalog/data_file.h"
#include "catalog/sprite_picture.h"
#include "import/colour_match.h"
#include "import/picture_reader.h"

namespace glymr {

namespace {

std::string mismatch(const ManifestEntry& entry, const std::string& what)
{
    return row_name(entry) + " does not match the file: " + what;
}

// Empty when the row describes the record at its offset as the export saw it.
std::string check_row(const ManifestEntry& entry, const ImageDirectory& directory, const SpriteLayout& layout)
{
    if (!entry.from_scan) {
        if (entry.index >= directory.count)
            return mismatch(entry, "the directory has " + std::to_string(directory.count) + " entries");
        const std::int32_t listed = directory.offsets[static_cast<std::size_t>(entry.index)];
        if (listed != entry.offset)
            return mismatch(entry, "directory entry " + std::to_string(entry.index) + " is at offset " +
                                       std::to_string(listed));
    }
    const SpriteHeader& h = layout.header;
    if (layout.end.end != entry.end || h.right != entry.header.right || h.left != entry.header.left ||
        h.top != entry.header.top || h.bottom != entry.header.bottom)
        return mismatch(entry, "the record at offset " + std::to_string(entry.offset) + " is another");
    const std::int32_t scale = entry.width / layout.width();
    if (scale > 1 && entry.width == scale * layout.width() && entry.height == scale * layout.height())
        return row_name(entry) + " was exported with --scale " + std::to_string(scale) +
               "; only pictures at their own size can go back";
    if (entry.width != layout.width() || entry.height != layout.height() || entry.origin_x != layout.origin_x() ||
        entry.origin_y != layout.origin_y())
        return mismatch(entry, "the record's picture is " + std::to_string(layout.width()) + " x " +
                                   std::to_string(layout.height()) + " with its origin at (" +
                                   std::to_string(layout.origin_x()) + ", " + std::to_string(layout.origin_y()) + ")");
    if (layout.area() > MAX_IMPORT_PIXELS) return mismatch(entry, "the record's picture is too large");
    return "";
}

// Empty when the picture was read; false in `paid` when its bytes and
// pixels were more than the budget had left.
std::string read_picture_file(const ManifestEntry& entry, const ImportContext& context, WorkBudget& budget,
                              ReadPicture& read, bool& paid)
{
    const std::filesystem::path path = context.folder / entry.picture;
    FileImage file;
    if (std::string problem = load_silently(path.string(), path.string(), file, context.fs); !problem.empty())
        return row_name(entry) + ": " + problem;
    paid = budget.spend(static_cast<std::uint64_t>(file.size));
    if (!paid) return "";
    if (std::string problem = read_picture(file.data, read); !problem.empty()) return path.string() + ": " + problem;
    paid = budget.spend(static_cast<std::uint64_t>(read.width) * static_cast<std::uint64_t>(read.height));
    return "";
}

// A picture of the record's own size keeps the record's declared area.
void keep_declared_area(ByteString& record, const SpriteHeader& header)
{
    const std::uint16_t words[] = {header.right, header.left, header.top, header.bottom};
    for (std::size_t i = 0; i < 4; ++i) {
        record[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
        record[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
}

RowResult over_budget(const ManifestEntry& entry, const WorkBudget& budget)
{
    RowResult result;
    result.problem = row_name(entry) + ": the manifest asks for more work than any export of this file (" +
                     std::to_string(budget.limit) + " record bytes and pixels); no more rows are read";
    return result;
}

}  // namespace

RowResult import_row(const ManifestEntry& entry, const ImportContext& context, WorkBudget& budget)
{
    RowResult result;
    const SpriteLayout layout = measure_sprite(context.image, entry.offset);
    result.old_end = layout.end.end;
    result.problem = check_row(entry, context.directory, layout);
    if (!result.problem.empty()) return result;
    const auto walked = static_cast<std::uint64_t>(std::max(layout.end.end - entry.offset, 0));
    if (!budget.spend(walked + static_cast<std::uint64_t>(layout.area()))) return over_budget(entry, budget);
    ReadPicture read;
    bool paid = true;
    result.problem = read_picture_file(entry, context, budget, read, paid);
    if (!paid) return over_budget(entry, budget);
    if (!result.problem.empty()) return result;

    const SpritePicture original = paint_sprite(context.image, entry.offset, layout);
    const ColourChoice choice{context.colours, original, entry.background.value_or(0), context.nearest};
    MatchedPicture matched = match_colours(read, choice);
    if (!matched.problem.empty()) {
        result.problem = (context.folder / entry.picture).string() + ": " + matched.problem;
        return result;
    }
    if (same_as_exported(matched.picture, read, choice)) return result;

    result.changed = true;
    result.nearest = matched.nearest;
    try {
        result.record = encode_sprite(matched.picture, entry.origin_x, entry.origin_y);
    } catch (const std::invalid_argument& error) {
        result.problem = (context.folder / entry.picture).string() + ": " + error.what();
        return result;
    }
    if (read.width == layout.width() && read.height == layout.height())
        keep_declared_area(result.record, layout.header);
    result.picture = std::move(matched.picture);
    return result;
}

}  // namespace glymr
