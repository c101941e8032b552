#include "system/file_name.h"

#include <filesystem>
#include <iterator>
#include <optional>

namespace glymr {

namespace fs = std::filesystem;

std::string upper_case(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

namespace {

bool exists_as_is(const fs::path& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// Whether the entry, its links followed, is what the component must be: a
// folder on the way to the file, a regular file at its end.
bool of_the_kind_wanted(const fs::directory_entry& entry, bool last)
{
    std::error_code ignored;
    return last ? entry.is_regular_file(ignored) : entry.is_directory(ignored);
}

// Of the entries whose names match, one of the kind wanted beats any other,
// and the smallest name decides between entries alike in that.
std::optional<fs::path> match_in_folder(const fs::path& folder, const fs::path& component, bool last)
{
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    if (error) return std::nullopt;
    const std::string wanted = upper_case(component.string());
    std::optional<fs::path> best;
    bool best_of_kind = false;
    for (const auto& entry : entries) {
        fs::path name = entry.path().filename();
        if (upper_case(name.string()) != wanted) continue;
        const bool of_kind = of_the_kind_wanted(entry, last);
        if (!best || of_kind > best_of_kind || (of_kind == best_of_kind && name < *best)) {
            best = name;
            best_of_kind = of_kind;
        }
    }
    return best;
}

}  // namespace

std::string resolve_file_name(const std::string& typed)
{
    const fs::path path(typed);
    if (typed.empty() || exists_as_is(path)) return typed;

    fs::path resolved;
    for (auto part = path.begin(); part != path.end(); ++part) {
        const fs::path& component = *part;
        fs::path candidate = resolved / component;
        if (component == path.root_path() || component == "." || component == ".." || exists_as_is(candidate)) {
            resolved = candidate;
            continue;
        }
        std::optional<fs::path> match = match_in_folder(resolved, component, std::next(part) == path.end());
        if (!match) return typed;
        resolved /= *match;
    }
    return resolved.string();
}

}  // namespace glymr
