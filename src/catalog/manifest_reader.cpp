#include "catalog/manifest_reader.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace glymr {

namespace {

using Json = nlohmann::json;

std::optional<std::int64_t> integer_field(const Json& row, const char* name)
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

std::optional<std::string> text_field(const Json& row, const char* name)
{
    const auto found = row.find(name);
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

    // Stores field `name`, which must lie in [lowest, highest].
    template <typename Field>
    bool number(const char* name, Field& into, std::int64_t lowest, std::int64_t highest)
    {
        const std::optional<std::int64_t> value = integer_field(row_, name);
        if (!value || *value < lowest || *value > highest) return fail(name);
        into = static_cast<Field>(*value);
        return true;
    }

    bool fail(const char* name)
    {
        problem_ = row_name(entry_) + ": \"" + name + "\" is missing or out of range";
        return false;
    }

    const std::string& problem() const { return problem_; }

private:
    const Json& row_;
    ManifestEntry& entry_;
    std::string problem_;
};

constexpr std::int64_t MAX_I32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t MAX_U16 = std::numeric_limits<std::uint16_t>::max();

std::string read_row(const Json& row, ManifestEntry& entry)
{
    if (!row.is_object()) return row_name(entry) + " is not an object";
    const std::optional<std::string> picture = text_field(row, "picture");
    if (!picture || !plain_file_name(*picture)) return row_name(entry) + ": \"picture\" is not a file name";
    entry.picture = *picture;
    const std::optional<std::string> source = text_field(row, "source");
    if (!source || (*source != "directory" && *source != "scan"))
        return row_name(entry) + ": \"source\" is neither \"directory\" nor \"scan\"";
    entry.from_scan = *source == "scan";

    RowReader read(row, entry);
    const bool ok = (entry.from_scan || read.number("index", entry.index, 0, MAX_I32)) &&
                    read.number("offset", entry.offset, 0, MAX_I32) && read.number("end", entry.end, 0, MAX_I32) &&
                    read.number("right", entry.header.right, 0, MAX_U16) &&
                    read.number("left", entry.header.left, 0, MAX_U16) &&
                    read.number("top", entry.header.top, 0, MAX_U16) &&
                    read.number("bottom", entry.header.bottom, 0, MAX_U16) &&
                    read.number("origin_x", entry.origin_x, 0, MAX_I32) &&
                    read.number("origin_y", entry.origin_y, 0, MAX_I32) &&
                    read.number("width", entry.width, 1, MAX_I32) && read.number("height", entry.height, 1, MAX_I32);
    if (!ok) return read.problem();
    entry.palette = text_field(row, "palette").value_or("");
    if (row.contains("background") && !row["background"].is_null()) {
        std::uint8_t background = 0;
        if (!read.number("background", background, 0, 255)) return read.problem();
        entry.background = background;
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
