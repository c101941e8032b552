#include "import/import_verify.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "catalog/sprite_picture.h"
#include "import/picture_reader.h"

namespace glymr {

namespace {

// Whether the record at `offset` draws exactly the picture's drawn pixels,
// placed around the same origin.
bool draws_picture(const FileImage& image, std::int32_t offset, const SpriteLayout& layout,
                   const ExpectedRecord& expected)
{
    if (!layout.end.ended_normally || layout.area() > MAX_IMPORT_PIXELS) return false;
    const SpritePicture decoded = paint_sprite(image, offset, layout);
    const IndexedPicture& picture = *expected.picture;
    const std::int64_t shift_x = std::int64_t{layout.origin_x()} - expected.origin_x;
    const std::int64_t shift_y = std::int64_t{layout.origin_y()} - expected.origin_y;
    // The picture's columns that lie on the record's, the same for every row.
    const std::int64_t first = std::clamp<std::int64_t>(-shift_x, 0, picture.width);
    const std::int64_t last = std::clamp<std::int64_t>(decoded.width - shift_x, first, picture.width);
    const auto width = static_cast<std::size_t>(picture.width);
    std::int64_t matched = 0;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* drawn = picture.drawn.data() + static_cast<std::size_t>(y) * width;
        const std::uint8_t* pixels = picture.pixels.data() + static_cast<std::size_t>(y) * width;
        const std::int64_t dy = y + shift_y;
        const bool row_inside = dy >= 0 && dy < decoded.height;
        // A pixel drawn where the record has no pixel at all.
        const auto beyond = [&](std::int64_t from, std::int64_t to) {
            return std::any_of(drawn + from, drawn + to, [](std::uint8_t d) { return d != 0; });
        };
        if (!row_inside) {
            if (beyond(0, picture.width)) return false;
            continue;
        }
        if (beyond(0, first) || beyond(last, picture.width)) return false;
        // The record's pixel under column x of the picture: at base + x.
        const std::int64_t base = dy * decoded.width + shift_x;
        // Without a branch a pixel, so that the compiler makes it many pixels wide.
        unsigned wrong = 0;
        for (std::int64_t x = first; x < last; ++x) {
            const unsigned on = drawn[x] != 0;
            const auto there = static_cast<std::size_t>(base + x);
            const unsigned undrawn_there = decoded.drawn[there] == 0;
            const unsigned other_index = decoded.pixels[there] != pixels[x];
            wrong |= on & (undrawn_there | other_index);
            matched += on;
        }
        if (wrong) return false;
    }
    // Every pixel the record draws is one of the picture's.
    return static_cast<std::size_t>(matched) == count_drawn(decoded.drawn);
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
            const SpriteLayout& layout =
                check.measured.try_emplace(offset, measure_sprite(image, offset)).first->second;
            as_it_must_be = draws_picture(image, offset, layout, record);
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
