/*
 * Renders the manifest rows as JSON or CSV text. Both writers take their columns from fields_of,
 * so names, order and values agree between the two formats, and only quoting and the form of a
 * missing value differ. The whole text is built in memory and returned.
 */
#include "export/manifest.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace glymr {

namespace {

// Holds the value unescaped, as each format escapes in its own way. The name is only a view, so it
// must outlive the field, as a literal does.
struct Field {
    std::string_view name;
    std::string value;
    bool text = false;  // a string, as opposed to a number
    bool missing = false;
};

// Must match the list in fields_of: a longer list does not compile, but a shorter one leaves
// nameless fields at the end.
constexpr std::size_t FIELD_COUNT = 15;
using Fields = std::array<Field, FIELD_COUNT>;

Field number(std::string_view name, std::int64_t value) { return {name, std::to_string(value)}; }
Field text(std::string_view name, std::string value) { return {name, std::move(value), true}; }

Fields fields_of(const ManifestRow& row)
{
    const SpriteLayout& l = row.layout;
    Field index = number("index", row.index);
    // A scanned record has no directory index to give, so the number set above is marked as not to
    // be shown.
    index.missing = row.source == RecordSource::scan;
    // Origin and size are in pixels of the written picture, the header's four sides as stored: a
    // width of 40 at scale 3 is told as 120. Widening to 64 bits before multiplying avoids
    // overflow.
    return {{
        text("picture", row.picture),
        index,
        number("offset", row.offset),
        number("end", l.end.end),
        number("right", l.header.right),
        number("left", l.header.left),
        number("top", l.header.top),
        number("bottom", l.header.bottom),
        number("origin_x", std::int64_t{l.origin_x()} * row.scale),
        number("origin_y", std::int64_t{l.origin_y()} * row.scale),
        number("width", std::int64_t{l.width()} * row.scale),
        number("height", std::int64_t{l.height()} * row.scale),
        number("rows", l.rows),
        text("ended", l.end.ended_normally ? "normal" : "cut"),
        text("source", row.source == RecordSource::scan ? "scan" : "directory"),
    }};
}

std::string json_string(std::string_view value)
{
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(c));
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Quotes only where a comma, quote or line break would split the field; inner quotes are doubled,
// so a"b becomes "a""b".
std::string csv_field(std::string_view value)
{
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
    std::string out = "\"";
    for (const char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string manifest_json(const std::vector<ManifestRow>& rows)
{
    std::string out = "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += r == 0 ? "\n  {" : ",\n  {";
        const Fields fields = fields_of(rows[r]);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const Field& field = fields[f];
            if (f > 0) out += ", ";
            out += json_string(field.name) + ": ";
            // `missing` is asked first, as a missing field still carries a value.
            out += field.missing ? "null" : field.text ? json_string(field.value) : field.value;
        }
        out += "}";
    }
    // Without rows the result is "[]" and a line end.
    return out + (rows.empty() ? "]\n" : "\n]\n");
}

std::string manifest_csv(const std::vector<ManifestRow>& rows)
{
    std::string out;
    // A default row serves for its names alone, so the heading is there even without rows.
    const Fields names = fields_of(ManifestRow{});
    for (std::size_t f = 0; f < names.size(); ++f) out += (f > 0 ? "," : "") + std::string(names[f].name);
    out += "\n";
    for (const ManifestRow& row : rows) {
        const Fields fields = fields_of(row);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0) out += ",";
            // A missing value leaves its cell empty but keeps its comma, so later columns stay in
            // place.
            if (!fields[f].missing) out += csv_field(fields[f].value);
        }
        out += "\n";
    }
    return out;
}

}  // namespace glymr
