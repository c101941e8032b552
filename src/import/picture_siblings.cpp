/*
 * Groups a folder's picture files by stem in one pass, then picks from that map which file a named
 * picture is read from. A second pass looks up modification times where a stem has several files.
 * Choosing touches no disk, so it sees the folder as listed.
 */
#include "import/picture_siblings.h"

#include <iterator>
#include <system_error>

#include "import/picture_formats.h"

namespace glymr {

PictureSiblings list_picture_siblings(const std::filesystem::path& folder)
{
    PictureSiblings siblings;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code entry_error;
        if (!has_picture_extension(name) || !it->is_regular_file(entry_error)) continue;
        siblings[it->path().stem().string()].push_back({name, {}});
    }
    // Only a stem of several pictures asks which is newest: a file's time
    // costs a look-up of its own, where the listing gave its name and kind.
    for (auto stem = siblings.begin(); stem != siblings.end();) {
        std::vector<PictureFile>& files = stem->second;
        if (files.size() > 1) {
            std::vector<PictureFile> timed;
            for (PictureFile& file : files) {
                std::error_code time_error;
                file.modified = std::filesystem::last_write_time(folder / file.name, time_error);
                // A file whose time cannot be read is dropped, so it neither wins nor counts as a
                // candidate.
                if (!time_error) timed.push_back(std::move(file));
            }
            files = std::move(timed);
        }
        stem = files.empty() ? siblings.erase(stem) : std::next(stem);
    }
    return siblings;
}

ChosenPicture choose_picture(const PictureSiblings& siblings, const std::string& named)
{
    const std::filesystem::path path(named);
    const auto found = path.has_parent_path() ? siblings.end() : siblings.find(path.stem().string());
    if (found == siblings.end()) return {named, 1};
    const PictureFile* newest = nullptr;
    for (const PictureFile& file : found->second) {
        // At equal times the named file wins in any listing order: with a.png named, a.bmp gives
        // way to a.png, which a.gif cannot then displace.
        const bool newer = newest == nullptr || file.modified > newest->modified ||
                           (file.modified == newest->modified && newest->name != named &&
                            (file.name == named || file.name < newest->name));
        if (newer) newest = &file;
    }
    // The listing erases stems left without files, so newest is set here.
    return {newest->name, found->second.size()};
}

}  // namespace glymr
