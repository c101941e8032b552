#include "export/earlier_export.h"

#include <fstream>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "catalog/manifest.h"
#include "export/output_file.h"

namespace glymr {

namespace {

// A name the exporter could have given a picture: one component, no way
// out of the folder, and a picture's extension.
bool picture_in_folder(const std::string& name)
{
    const std::filesystem::path path(name);
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
    return path.extension() == ".png" || path.extension() == ".bmp";
}

}  // namespace

std::vector<std::string> pictures_listed(const std::filesystem::path& folder)
{
    std::ifstream in(folder / MANIFEST_JSON, std::ios::binary);
    if (!in) return {};
    // Whatever the file holds, a parse failure is only "nothing listed".
    const nlohmann::json manifest = nlohmann::json::parse(in, nullptr, false);
    if (!manifest.is_array()) return {};
    std::vector<std::string> listed;
    for (const nlohmann::json& row : manifest) {
        if (!row.is_object()) continue;
        const auto picture = row.find("picture");
        if (picture == row.end() || !picture->is_string()) continue;
        const std::string name = picture->get<std::string>();
        if (picture_in_folder(name)) listed.push_back(name);
    }
    return listed;
}

std::size_t remove_left_over(const std::filesystem::path& folder, const std::vector<std::string>& listed,
                             const std::vector<ManifestRow>& written, const Console& errors)
{
    std::set<std::string> kept;
    for (const ManifestRow& row : written) kept.insert(row.picture);
    std::size_t removed = 0;
    for (const std::string& name : listed) {
        if (!kept.insert(name).second) continue;  // written again, or listed twice
        const std::filesystem::path path = folder / name;
        std::error_code error;
        if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::regular) continue;
        if (std::filesystem::remove(path, error))
            ++removed;
        else if (error)
            say_error(errors, "cannot remove " + path.string() + " left from the earlier export: " + error.message());
    }
    return removed;
}

}  // namespace glymr
