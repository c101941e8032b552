#include "catalog/manifest_reader.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "catalog/manifest_fields.h"

namespace glymr {

namespace {

using Json = nlohmann::json;

std::optional<std::int64_t> integer_field(const Json& row, std::string_view name)
{
    const auto found = row.find(name);
    if (found == row.end()) return std::nullopt;
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (found->is_number_integer()) return found->get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::string> text_field(const Json& row, ManifestField field)
{
    const auto found = row.find(spec_of(field).name);
    if (found == row.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// A picture must be a file of the manifest's own folder.
bool plain_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

class RowReader {
public:
    RowReader(const Json& row, ManifestEntry& entry) : row_(row), entry_(entry) {}

    // Stores `field`, which must lie in its range.
    template <typename Value>
    bool number(ManifestField field, Value& into)
    {
        const FieldSpec& spec = spec_of(field);
        const std::optional<std::int64_t> value = integer_field(row_, spec.name);
        if (!value || *value < spec.lowest || *value > spec.highest) return fail(spec.name);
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
    const Json& row_;
    ManifestEntry& entry_;
    std::string problem_;
};

std::string read_row(const Json& row, ManifestEntry& entry)
{
    using F = ManifestField;
    if (!row.is_object()) return row_name(entry) + " is not an object";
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
    if (const auto background = row.find(spec_of(F::background).name);
        background != row.end() && !background->is_null()) {
        std::uint8_t value = 0;
        if (!read.number(F::background, value)) return read.problem();
        entry.background = value;
    }
    return "";
}

}  // namespace

std::string row_name(const ManifestEntry& entry)
{
    std::string name = "manifest row " + std::to_string(entry.row);
    return entry.picture.empty() ? name : name + " (" + entry.picture + ")";
}

std::string read_manifest(std::string_view text, std::vector<ManifestEntry>& entries)
{
    entries.clear();
    const Json manifest = Json::parse(text.begin(), text.end(), nullptr, false);
    if (manifest.is_discarded()) return "manifest.json is not JSON";
    if (!manifest.is_array()) return "manifest.json is not a list of rows";
    entries.reserve(manifest.size());
    for (const Json& row : manifest) {
        ManifestEntry entry;
        entry.row = entries.size() + 1;
        if (std::string problem = read_row(row, entry); !problem.empty()) return problem;
        entries.push_back(std::move(entry));
    }
    return "";
}

}  // namespace glymr
