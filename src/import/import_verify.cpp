#include "import/import_verify.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "catalog/sprite_picture.h"
#include "import/picture_reader.h"

namespace glymr {

namespace {

// Whether the record at `offset` draws exactly the picture's drawn pixels,
// placed around the same origin; `layout` takes the record as measured. One
// walk measures it and paints it into a picture of the expected one's size:
// a pixel it draws outside that is none of the picture's.
bool draws_picture(const FileImage& image, std::int32_t offset, const ExpectedRecord& expected, SpriteLayout& layout)
{
    const IndexedPicture& picture = *expected.picture;
    SpritePicture decoded = undrawn_picture(picture.width, picture.height);
    const FramedSprite framed = measure_and_paint(image, offset, decoded, expected.origin_x, expected.origin_y);
    layout = framed.layout;
    if (!layout.end.ended_normally || layout.area() > MAX_IMPORT_PIXELS || !framed.inside) return false;
    // Without a branch a pixel, so that the compiler makes it many pixels wide.
    unsigned wrong = 0;
    for (std::size_t i = 0; i < decoded.drawn.size(); ++i) {
        const unsigned on = picture.drawn[i] != 0;
        const unsigned other_index = decoded.pixels[i] != picture.pixels[i];
        wrong |= (on ^ decoded.drawn[i]) | (on & other_index);
    }
    return wrong == 0;
}

bool same_bytes(const FileImage& old_image, const FileImage& new_image, const ExpectedRecord& record,
                std::uint64_t moved_to)
{
    const std::int64_t length = record.end - record.offset;
    if (length <= 0) return true;
    if (moved_to + static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(new_image.size)) return false;
    return std::equal(old_image.data.begin() + record.offset, old_image.data.begin() + record.end,
                      new_image.data.begin() + static_cast<std::ptrdiff_t>(moved_to));
}

}  // namespace

NewFileCheck verify_new_file(const FileImage& image, const OldFile& old, const NewFileKind& kind,
                             const PositionMap& map, const std::vector<ExpectedRecord>& records)
{
    NewFileCheck check;
    std::ostringstream unsaid;
    const Console silent{unsaid};
    const Detection detection = detect_format_with_year(kind.shown_name, image, silent, kind.year);
    if (!same_verdict(detection, old.detection))
        return {"the new file would be read as " + kind_phrase(detection) + ", not as " + kind_phrase(old.detection),
                {}};
    auto directory = std::make_unique<ImageDirectory>();
    build_image_directory(image, detection.kind, *directory, silent);
    if (directory->count != old.directory.count)
        return {"the new file's directory would list " + std::to_string(directory->count) + " sprites, not " +
                    std::to_string(old.directory.count),
                {}};
    for (std::int32_t i = 0; i < directory->count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::int32_t old_offset = old.directory.offsets[at];
        // Entries past the end of the file stay where they point.
        if (old_offset >= 0 && old_offset < old.image.size &&
            static_cast<std::uint64_t>(directory->offsets[at]) != map(static_cast<std::uint32_t>(old_offset)))
            return {"directory entry " + std::to_string(i) + " would lead elsewhere in the new file", {}};
    }
    for (const ExpectedRecord& record : records) {
        const std::uint64_t moved_to = map(static_cast<std::uint32_t>(record.offset));
        bool as_it_must_be = false;
        if (record.picture != nullptr) {
            const auto offset = static_cast<std::int32_t>(moved_to);
            SpriteLayout layout;
            as_it_must_be = draws_picture(image, offset, record, layout);
            check.measured.try_emplace(offset, layout);
        } else {
            as_it_must_be = same_bytes(old.image, image, record, moved_to);
        }
        if (!as_it_must_be)
            return {"the record at offset " + std::to_string(record.offset) +
                        (record.picture != nullptr ? " would not draw its picture" : " would not keep its bytes"),
                    {}};
    }
    return check;
}

}  // namespace glymr
