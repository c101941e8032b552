#pragma once
// The manifest's columns, listed once: the writer puts them out in this
// order under these names, the reader takes them back by the same names
// and within the same ranges.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace glymr {

enum class ManifestField : std::size_t {
    picture, index, offset, end, right, left, top, bottom, origin_x, origin_y,
    width, height, rows, ended, source, palette, background, data_file, data_bytes, data_crc32,
};

struct ColumnRule {
    std::string_view name;
    bool text = false;  // a string, as opposed to a number
    // The range a number read back must lie in.
    std::int64_t lowest = 0;
    std::int64_t highest = std::numeric_limits<std::int32_t>::max();
};

inline constexpr std::int64_t MAX_U16_FIELD = std::numeric_limits<std::uint16_t>::max();
inline constexpr std::int64_t MIN_I32_FIELD = std::numeric_limits<std::int32_t>::min();

inline constexpr std::array<ColumnRule, 20> MANIFEST_FIELDS{{
    {"picture", true},
    {"index"},
    {"offset"},
    {"end"},
    {"right", false, 0, MAX_U16_FIELD},
    {"left", false, 0, MAX_U16_FIELD},
    {"top", false, 0, MAX_U16_FIELD},
    {"bottom", false, 0, MAX_U16_FIELD},
    // An origin moved by hand may lie left of or above its picture.
    {"origin_x", false, MIN_I32_FIELD},
    {"origin_y", false, MIN_I32_FIELD},
    {"width", false, 1},
    {"height", false, 1},
    {"rows"},
    {"ended", true},
    {"source", true},
    {"palette", true},
    {"background", false, 0, 255},
    // The data file the rows describe (catalog/data_identity.h), the same
    // in every row; last, so that the columns before keep their places.
    {"data_file", true},
    {"data_bytes", false, 0, std::numeric_limits<std::int64_t>::max()},
    {"data_crc32", true},
}};

constexpr const ColumnRule& rule_of(ManifestField field) { return MANIFEST_FIELDS[static_cast<std::size_t>(field)]; }
constexpr const char* name_of(ManifestField field) { return rule_of(field).name.data(); }

}  // namespace glymr
