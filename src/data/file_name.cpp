/*
 * Finds the file a typed path means when only the case of ASCII letters differs. A path that
 * exists is returned untouched; otherwise its parts are settled left to right, a missing one
 * looked up in the folder resolved so far. One part without a match gives back the typed text.
 */
#include "data/file_name.h"

#include <filesystem>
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
    // A link is not followed, so one whose target is gone still counts as existing.
    return fs::exists(fs::symlink_status(path, ignored));
}

std::optional<fs::path> match_in_folder(const fs::path& folder, const fs::path& component)
{
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    if (error) return std::nullopt;
    const std::string wanted = upper_case(component.string());
    std::optional<fs::path> best;
    for (const auto& entry : entries) {
        fs::path name = entry.path().filename();
        // Of several names that match, the smallest wins, whatever order the folder lists them in:
        // SHIP.DAT before ship.dat.
        if (upper_case(name.string()) == wanted && (!best || name < *best)) best = name;
    }
    return best;
}

}  // namespace

std::string resolve_file_name(const std::string& typed)
{
    const fs::path path(typed);
    if (typed.empty() || exists_as_is(path)) return typed;

    fs::path resolved;
    for (const fs::path& component : path) {
        fs::path candidate = resolved / component;
        if (component == path.root_path() || component == "." || component == ".." || exists_as_is(candidate)) {
            resolved = candidate;
            continue;
        }
        std::optional<fs::path> match = match_in_folder(resolved, component);
        if (!match) return typed;
        resolved /= *match;
    }
    return resolved.string();
}

}  // namespace glymr
