#include "export/export_tree.h"

#include <algorithm>
#include <system_error>

#include "catalog/picture_names.h"

namespace glymr {

TreeFiles files_under(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    TreeFiles found;
    std::error_code error;
    // A folder that cannot be read is passed over like a FIFO; links to
    // folders are never followed, which also keeps a looping link from
    // walking for ever.
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        std::error_code ignored;
        const fs::file_status status = walk->symlink_status(ignored);
        if (fs::is_regular_file(status))
            found.files.push_back(walk->path());
        else if (!fs::is_directory(status))
            ++found.passed_over;
    }
    if (error) found.problem = "cannot read the folder " + folder.string() + ": " + error.message();
    std::sort(found.files.begin(), found.files.end());
    return found;
}

std::filesystem::path tree_output_folder(const std::filesystem::path& top, const std::filesystem::path& file,
                                         const std::filesystem::path& out)
{
    std::filesystem::path folder = out;
    if (const std::filesystem::path between = file.parent_path().lexically_relative(top); between != ".")
        folder /= between;
    return folder / own_folder_name(file.filename().string());
}

}  // namespace glymr
