#include "catalog/manifest_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>

#include "catalog/manifest_fields.h"
#include "system/shown_name.h"

namespace glymr {

namespace {

using Json = nlohmann::json;

// A row as the parse met it: an object or not, and the value of each field
// read_row knows by its place in MANIFEST_FIELDS, null where the row has
// none (a field given as null means nothing else).
struct ParsedRow {
    bool object = false;
    std::array<Json, MANIFEST_FIELDS.size()> fields{};

    const Json& operator[](ManifestField field) const { return fields[static_cast<std::size_t>(field)]; }
};

std::optional<std::int64_t> integer_field(const ParsedRow& row, ManifestField field)
{
    const Json& found = row[field];
    if (found.is_number_unsigned()) {
        const auto value = found.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (found.is_number_integer()) return found.get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::string> text_field(const ParsedRow& row, ManifestField field)
{
    const Json& found = row[field];
    if (!found.is_string()) return std::nullopt;
    return found.get<std::string>();
}

// A picture must be a file of the manifest's own folder.
bool plain_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

class RowReader {
public:
    RowReader(const ParsedRow& row, ManifestEntry& entry) : row_(row), entry_(entry) {}

    // Stores `field`, which must lie in its range.
    template <typename Value>
    bool number(ManifestField field, Value& into)
    {
        const ColumnRule& rule = rule_of(field);
        const std::optional<std::int64_t> value = integer_field(row_, field);
        if (!value || *value < rule.lowest || *value > rule.highest) return fail(rule.name);
        into = static_cast<Value>(*value);
        return true;
    }

    bool fail(std::string_view name)
    {
        problem_ = row_name(entry_) + ": \"" + std::string(name) + "\" is missing or out of range";
        return false;
    }

    const std::string& problem() const { return problem_; }

private:
    const ParsedRow& row_;
    ManifestEntry& entry_;
    std::string problem_;
};

// The data file a row describes: all three columns, or none (written
// before manifests named their file).
std::string read_identity(const ParsedRow& row, ManifestEntry& entry)
{
    using F = ManifestField;
    if (row[F::data_file].is_null()) return "";
    const std::optional<std::string> name = text_field(row, F::data_file);
    if (!name) return row_name(entry) + ": \"" + name_of(F::data_file) + "\" is not a file name";
    const std::optional<std::string> crc_text = text_field(row, F::data_crc32);
    const std::optional<std::uint32_t> crc = crc_text ? crc32_from_text(*crc_text) : std::nullopt;
    if (!crc) return row_name(entry) + ": \"" + name_of(F::data_crc32) + "\" is not eight hex digits";
    DataIdentity identity{.name = *name, .crc32 = *crc};
    RowReader read(row, entry);
    if (!read.number(F::data_bytes, identity.bytes)) return read.problem();
    entry.data = std::move(identity);
    return "";
}

std::string read_row(const ParsedRow& row, ManifestEntry& entry)
{
    using F = ManifestField;
    if (!row.object) return row_name(entry) + " is not an object";
    const std::optional<std::string> picture = text_field(row, F::picture);
    if (!picture || !plain_file_name(*picture))
        return row_name(entry) + ": \"" + name_of(F::picture) + "\" is not a file name";
    entry.picture = *picture;
    const std::optional<std::string> source = text_field(row, F::source);
    if (!source || (*source != "directory" && *source != "scan"))
        return row_name(entry) + ": \"" + name_of(F::source) + "\" is neither \"directory\" nor \"scan\"";
    entry.from_scan = *source == "scan";

    RowReader read(row, entry);
    const bool ok = (entry.from_scan || read.number(F::index, entry.index)) && read.number(F::offset, entry.offset) &&
                    read.number(F::end, entry.end) && read.number(F::right, entry.header.right) &&
                    read.number(F::left, entry.header.left) && read.number(F::top, entry.header.top) &&
                    read.number(F::bottom, entry.header.bottom) && read.number(F::origin_x, entry.origin_x) &&
                    read.number(F::origin_y, entry.origin_y) && read.number(F::width, entry.width) &&
                    read.number(F::height, entry.height);
    if (!ok) return read.problem();
    entry.palette = text_field(row, F::palette).value_or("");
    if (!row[F::background].is_null()) {
        std::uint8_t value = 0;
        if (!read.number(F::background, value)) return read.problem();
        entry.background = value;
    }
    return read_identity(row, entry);
}

// The field's place in MANIFEST_FIELDS, or none where read_row does not know it.
std::optional<std::size_t> known_field(std::string_view name)
{
    const auto found = std::find_if(MANIFEST_FIELDS.begin(), MANIFEST_FIELDS.end(),
                                    [&](const ColumnRule& field) { return field.name == name; });
    if (found == MANIFEST_FIELDS.end()) return std::nullopt;
    return static_cast<std::size_t>(found - MANIFEST_FIELDS.begin());
}

// The rows read as the parse meets them, each as soon as it ends, so that
// the memory taken is that of the entries and of one row, whatever the
// text: a row is built of the fields read_row knows, a list or object among
// them kept empty (read_row takes it for what it is, never for what it
// holds), and nothing deeper than MAX_MANIFEST_NESTING is parsed at all.
// A tree of the whole text would take up to 35 bytes of memory a byte of
// text, and more again to free it.
class RowStream {
public:
    explicit RowStream(std::vector<ManifestEntry>& entries) : entries_(entries) {}

    bool too_deep() const { return too_deep_; }
    bool a_list() const { return a_list_; }
    // The first row's problem, or empty.
    const std::string& problem() const { return problem_; }

    bool start_array(std::size_t) { return opens(Json::array()); }
    bool start_object(std::size_t) { return opens(Json::object()); }
    bool end_array() { return closes(); }
    bool end_object() { return closes(); }
    bool key(Json::string_t& name)
    {
        field_ = building() && open_ == 2 ? known_field(name) : std::nullopt;
        return true;
    }
    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return value(v); }
    bool string(Json::string_t& v) { return value(std::move(v)); }
    bool binary(Json::binary_t&) { return value(nullptr); }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

private:
    // Whether rows are still read: the text is a list, and no row was refused.
    bool building() const { return a_list_ && problem_.empty(); }

    // A value inside the `open_` lists and objects around it.
    bool value(Json v)
    {
        if (open_ == 0) a_list_ = false;
        if (!building()) return true;
        if (open_ == 1) read(ParsedRow{});
        if (open_ == 2 && field_) row_.fields[*field_] = std::move(v);
        field_.reset();
        return true;
    }

    bool opens(Json empty)
    {
        if (open_ == MAX_MANIFEST_NESTING) {
            too_deep_ = true;
            return false;
        }
        if (open_ == 0) a_list_ = empty.is_array();
        if (building() && open_ == 1) row_ = ParsedRow{.object = empty.is_object()};
        if (building() && open_ == 2 && field_) row_.fields[*field_] = std::move(empty);
        field_.reset();
        ++open_;
        return true;
    }

    bool closes()
    {
        --open_;
        if (open_ == 1 && building()) read(row_);
        return true;
    }

    void read(const ParsedRow& row)
    {
        ManifestEntry entry;
        entry.row = entries_.size() + 1;
        problem_ = read_row(row, entry);
        if (problem_.empty()) entries_.push_back(std::move(entry));
    }

    std::vector<ManifestEntry>& entries_;
    int open_ = 0;  // lists and objects open around the parse
    bool too_deep_ = false;
    bool a_list_ = false;
    std::string problem_;
    ParsedRow row_;
    // The field of the row read_row knows that the next value is, if any.
    std::optional<std::size_t> field_;
};

}  // namespace

std::string row_name(const ManifestEntry& entry)
{
    std::string name = "manifest row " + std::to_string(entry.row);
    return entry.picture.empty() ? name : name + " (" + shown_name(entry.picture) + ")";
}

std::string read_manifest(std::string_view text, std::vector<ManifestEntry>& entries)
{
    entries.clear();
    if (text.size() > MAX_MANIFEST_BYTES)
        return "manifest.json is larger than " + std::to_string(MAX_MANIFEST_BYTES) +
               " bytes, more than any export writes";
    RowStream rows(entries);
    const bool parsed = Json::sax_parse(text.begin(), text.end(), &rows);
    if (rows.too_deep())
        return "manifest.json nests lists and objects more than " + std::to_string(MAX_MANIFEST_NESTING) +
               " deep; an export's rows are objects in one list";
    if (!parsed) return "manifest.json is not JSON";
    if (!rows.a_list()) return "manifest.json is not a list of rows";
    return rows.problem();
}

std::string read_manifest_file(const std::string& path, FileSystem& fs, std::vector<ManifestEntry>& entries,
                               std::int64_t& bytes)
{
    const int fd = fs.open_for_reading(path);
    if (fd < 0) return unable_to_open(path, path, fs);
    std::vector<std::uint8_t> text;
    // The text takes its own size in memory, and no more.
    const std::int64_t length = fs.file_length(fd);
    if (length > 0) text.reserve(static_cast<std::size_t>(std::min<std::int64_t>(length, MAX_MANIFEST_BYTES + 1)));
    const bool read = read_up_to(fs, fd, MAX_MANIFEST_BYTES + 1, text);
    fs.close_file(fd);
    if (!read) return "Unable to read file " + path;
    bytes = static_cast<std::int64_t>(text.size());
    if (std::string problem = read_manifest({reinterpret_cast<const char*>(text.data()), text.size()}, entries);
        !problem.empty())
        return path + ": " + problem;
    return "";
}

}  // namespace glymr
