#include "export/earlier_export.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "catalog/manifest_reader.h"
#include "catalog/picture_names.h"
#include "export/output_file.h"
#include "system/shown_name.h"

namespace glymr {

namespace {

bool has_control_character(const std::string& name)
{
    return std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

std::vector<std::string> pictures_listed(const std::filesystem::path& folder, const std::string& stem,
                                         FileSystem& fs)
{
    const std::filesystem::path path = folder / MANIFEST_JSON;
    // A link would bring in another folder's list; the reader itself takes
    // regular files only, without waiting on a FIFO, and no more of them
    // than a manifest may hold.
    std::error_code error;
    if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::regular) return {};
    std::vector<ManifestEntry> entries;
    std::int64_t bytes = 0;
    // Whatever the file holds, a manifest that does not read whole is only "nothing listed".
    if (!read_manifest_file(path.string(), fs, entries, bytes).empty()) return {};
    std::vector<std::string> listed;
    for (const ManifestEntry& entry : entries)
        if (!has_control_character(entry.picture) && is_picture_name(entry.picture, stem))
            listed.push_back(entry.picture);
    return listed;
}

std::size_t remove_left_over(const std::filesystem::path& folder, const std::vector<std::string>& listed,
                             const PicturesWritten& written, const Console& errors)
{
    std::set<std::string> kept(written.failed.begin(), written.failed.end());
    for (const ManifestRow& row : written.rows) kept.insert(row.picture);
    std::size_t removed = 0;
    for (const std::string& name : listed) {
        if (!kept.insert(name).second) continue;  // written again, failed, or listed twice
        const std::filesystem::path path = folder / name;
        std::error_code error;
        if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::regular) continue;
        if (std::filesystem::remove(path, error))
            ++removed;
        else if (error)
            say_error(errors, "cannot remove " + shown_name(path.string()) +
                                  " left from the earlier export: " + error.message());
    }
    return removed;
}

}  // namespace glymr
