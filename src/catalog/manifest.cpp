/*
 * Writes the rows of an export as JSON or CSV text. Both writers pass each row through fields_of,
 * which turns it into one array of texts in column order, so the two formats can differ only in
 * how they quote a value and show a missing one. Sizes and origins are worked out here too, in
 * picture pixels with the scale applied.
 */
#include "catalog/manifest.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "catalog/manifest_fields.h"
#include "system/utf8.h"

namespace glymr {

namespace {

// `missing` overrides `value`, which may then hold a mere placeholder.
struct Field {
    std::string value;
    bool missing = false;
};

using Fields = std::array<Field, MANIFEST_FIELDS.size()>;

// Fills each column by its ManifestField number, which is also its place in MANIFEST_FIELDS; the
// enum and that table must keep the same order, or values land under the wrong names.
Fields fields_of(const ManifestRow& row)
{
    const SpriteLayout& l = row.layout;
    Fields fields;
    const auto put = [&](ManifestField field, auto value) {
        Field& at = fields[static_cast<std::size_t>(field)];
        // Texts are stored as they are; numbers and the one-byte background go through int64, so a
        // background of 200 becomes "200".
        if constexpr (std::is_convertible_v<decltype(value), std::string>)
            at.value = std::move(value);
        else
            at.value = std::to_string(static_cast<std::int64_t>(value));
    };
    put(ManifestField::picture, row.picture);
    put(ManifestField::index, row.index);
    put(ManifestField::offset, row.offset);
    put(ManifestField::end, l.end.end);
    put(ManifestField::right, l.header.right);
    put(ManifestField::left, l.header.left);
    put(ManifestField::top, l.header.top);
    put(ManifestField::bottom, l.header.bottom);
    put(ManifestField::origin_x, picture_origin(row).x);
    put(ManifestField::origin_y, picture_origin(row).y);
    // Widened before the multiplication, so the product is not limited to 32 bits. The size comes
    // from the layout even when the row has a canvas, while the origin above follows the canvas.
    put(ManifestField::width, std::int64_t{l.width()} * row.scale);
    put(ManifestField::height, std::int64_t{l.height()} * row.scale);
    put(ManifestField::rows, l.rows);
    put(ManifestField::ended, std::string(l.end.ended_normally ? "normal" : "cut"));
    put(ManifestField::source, std::string(row.source == RecordSource::scan ? "scan" : "directory"));
    put(ManifestField::palette, row.palette);
    put(ManifestField::background, row.background.value_or(0));
    if (row.data) {
        put(ManifestField::data_file, row.data->name);
        put(ManifestField::data_bytes, row.data->bytes);
        put(ManifestField::data_crc32, crc32_text(row.data->crc32));
    }
    for (const ManifestField field : {ManifestField::data_file, ManifestField::data_bytes, ManifestField::data_crc32})
        fields[static_cast<std::size_t>(field)].missing = !row.data;
    // A scan row's index and an absent background were put as numbers above; the flag keeps those
    // placeholders out of both outputs.
    fields[static_cast<std::size_t>(ManifestField::index)].missing = row.source == RecordSource::scan;
    fields[static_cast<std::size_t>(ManifestField::background)].missing = !row.background;
    return fields;
}

// A JSON string: the library writes the valid UTF-8 and its escapes; a byte
// that is not UTF-8 (names on Linux are bytes) becomes the escape of its
// Latin-1 reading, so the manifest parses whatever the name.
std::string json_string(std::string_view value)
{
    // Printable ASCII but the quote and the backslash stands as it is in
    // JSON: every field name and nearly every value, written as the library
    // would write them.
    const auto plain = [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; };
    std::string out = "\"";
    // A byte of 0x80 or more fails `plain` whether char is signed or not: it is either negative or
    // above 0x7E.
    if (std::all_of(value.begin(), value.end(), plain)) return out.append(value) + '"';
    std::size_t at = 0;
    while (at < value.size()) {
        // Gathers the longest run of valid sequences from `at`. The library's dump throws on
        // invalid UTF-8, so it must be handed such runs only.
        std::size_t valid = 0;
        while (at + valid < value.size()) {
            const std::size_t length = utf8_sequence(value.substr(at + valid));
            if (length == 0) break;
            valid += length;
        }
        if (valid > 0) {
            const std::string quoted = nlohmann::json(std::string(value.substr(at, valid))).dump();
            // Drops the quotes dump puts around the run, since `out` has its own.
            out.append(quoted, 1, quoted.size() - 2);
            at += valid;
            continue;
        }
        std::array<char, 8> escaped{};
        const auto latin1 = static_cast<unsigned char>(value[at]);
        std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(latin1));
        out += escaped.data();
        ++at;
    }
    return out + "\"";
}

std::string csv_field(std::string_view value)
{
    // Only a comma, a quote or a line break calls for quoting; quotes inside are doubled, so a"b
    // is written "a""b".
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// An aligned picture is cut to the canvas, so the origin is measured from the canvas's corner when
// there is one, the same choice picture_width and picture_height make.
PictureOrigin picture_origin(const ManifestRow& row)
{
    // Extents are 16-bit and the scale at most 16, so the product fits.
    const std::int32_t x = row.canvas ? row.canvas->origin_x() : row.layout.origin_x();
    const std::int32_t y = row.canvas ? row.canvas->origin_y() : row.layout.origin_y();
    return {x * row.scale, y * row.scale};
}

std::int64_t ManifestRow::picture_width() const
{
    return std::int64_t{canvas ? canvas->width() : layout.width()} * scale;
}

std::int64_t ManifestRow::picture_height() const
{
    return std::int64_t{canvas ? canvas->height() : layout.height()} * scale;
}

std::string manifest_json(const std::vector<ManifestRow>& rows)
{
    std::string out = "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += r == 0 ? "\n  {" : ",\n  {";
        const Fields fields = fields_of(rows[r]);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const Field& field = fields[f];
            if (f > 0) out += ", ";
            out += json_string(MANIFEST_FIELDS[f].name) + ": ";
            // Numbers stand bare, as their decimal text is already valid JSON; texts are quoted
            // and escaped.
            out += field.missing             ? std::string("null")
                   : MANIFEST_FIELDS[f].text ? json_string(field.value)
                                             : field.value;
        }
        out += "}";
    }
    // No rows give "[]", still a list that parses.
    return out + (rows.empty() ? "]\n" : "\n]\n");
}

std::string manifest_csv(const std::vector<ManifestRow>& rows)
{
    std::string out;
    for (std::size_t f = 0; f < MANIFEST_FIELDS.size(); ++f) {
        if (f > 0) out += ',';
        out += MANIFEST_FIELDS[f].name;
    }
    out += "\n";
    for (const ManifestRow& row : rows) {
        const Fields fields = fields_of(row);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0) out += ",";
            // A missing value leaves nothing between its commas, so later columns keep their
            // places. An empty text looks the same here, while the JSON tells "" from null.
            if (!fields[f].missing) out += csv_field(fields[f].value);
        }
        out += "\n";
    }
    return out;
}

}  // namespace glymr
