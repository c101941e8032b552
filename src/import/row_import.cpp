#include "import/row_import.h"

#include <algorithm>
#include <stdexcept>

#include "export/export_file.h"
#include "export/sprite_picture.h"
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

std::string read_picture_file(const ManifestEntry& entry, const ImportContext& context, ReadPicture& read)
{
    const std::filesystem::path path = context.folder / entry.picture;
    FileImage file;
    if (std::string problem = load_silently(path.string(), path.string(), file, context.fs); !problem.empty())
        return row_name(entry) + ": " + problem;
    if (std::string problem = read_picture(file.data, read); !problem.empty()) return path.string() + ": " + problem;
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

}  // namespace

RowResult import_row(const ManifestEntry& entry, const ImportContext& context)
{
    RowResult result;
    const SpriteLayout layout = measure_sprite(context.image, entry.offset);
    result.old_end = layout.end.end;
    result.problem = check_row(entry, context.directory, layout);
    if (!result.problem.empty()) return result;
    ReadPicture read;
    result.problem = read_picture_file(entry, context, read);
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
    if (read.width == layout.width() && read.height == layout.height()) keep_declared_area(result.record, layout.header);
    result.picture = std::move(matched.picture);
    return result;
}

}  // namespace glymr
