#pragma once
// The pictures of an export's folder by stem, listed once: a picture a
// manifest row names may have been saved again beside it in another format
// (FIGHTER_0001.gif beside FIGHTER_0001.png), and the newest of them is the
// one read.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace glymr {

struct PictureFile {
    std::string name;
    std::filesystem::file_time_type modified;  // listed only where its stem has several pictures
};

// Every regular file of the folder whose extension is a picture format's
// read, by stem. Empty when the folder cannot be listed: each row's
// picture is then looked for as named. The work grows with the folder.
using PictureSiblings = std::unordered_map<std::string, std::vector<PictureFile>>;
PictureSiblings list_picture_siblings(const std::filesystem::path& folder);

struct ChosenPicture {
    std::string name;             // the file to read
    std::size_t candidates = 1;   // how many pictures of its stem there were
};

// The newest picture of the stem of `named` (a name inside the folder), the
// named one where it is as new as any, else the first by name; `named`
// itself where no picture of its stem was listed.
ChosenPicture choose_picture(const PictureSiblings& siblings, const std::string& named);

}  // namespace glymr
