#include "catalog/manifest.h"

#include <array>
#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

namespace glymr {

namespace {

struct Field {
    std::string_view name;
    std::string value;
    bool text = false;  // a string, as opposed to a number
    bool missing = false;
};

constexpr std::size_t FIELD_COUNT = 17;
using Fields = std::array<Field, FIELD_COUNT>;

Field number(std::string_view name, std::int64_t value) { return {name, std::to_string(value)}; }
Field text(std::string_view name, std::string value) { return {name, std::move(value), true}; }

Fields fields_of(const ManifestRow& row)
{
    const SpriteLayout& l = row.layout;
    Field index = number("index", row.index);
    index.missing = row.source == RecordSource::scan;
    Field background = number("background", row.background.value_or(0));
    background.missing = !row.background;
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
        text("palette", row.palette),
        background,
    }};
}

// Length of the valid UTF-8 sequence at the start of `bytes`: 1 to 4, or 0
// when its first byte begins none (a stray continuation byte, an overlong
// form, a surrogate, a code point past U+10FFFF, a cut-off sequence).
std::size_t utf8_sequence(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// A JSON string: the library writes the valid UTF-8 and its escapes; a byte
// that is not UTF-8 (names on Linux are bytes) becomes the escape of its
// Latin-1 reading, so the manifest parses whatever the name.
std::string json_string(std::string_view value)
{
    std::string out = "\"";
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t valid = 0;
        while (at + valid < value.size()) {
            const std::size_t length = utf8_sequence(value.substr(at + valid));
            if (length == 0) break;
            valid += length;
        }
        if (valid > 0) {
            const std::string quoted = nlohmann::json(std::string(value.substr(at, valid))).dump();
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
            out += field.missing ? nlohmann::json(nullptr).dump() : field.text ? json_string(field.value) : field.value;
        }
        out += "}";
    }
    return out + (rows.empty() ? "]\n" : "\n]\n");
}

std::string manifest_csv(const std::vector<ManifestRow>& rows)
{
    std::string out;
    const Fields names = fields_of(ManifestRow{});
    for (std::size_t f = 0; f < names.size(); ++f) {
        if (f > 0) out += ',';
        out += names[f].name;
    }
    out += "\n";
    for (const ManifestRow& row : rows) {
        const Fields fields = fields_of(row);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (f > 0) out += ",";
            if (!fields[f].missing) out += csv_field(fields[f].value);
        }
        out += "\n";
    }
    return out;
}

}  // namespace glymr
