#pragma once
// The names an export gives: the stem of a data file's pictures, each
// picture's numbered name, the sheet's and the animation's, and the folder
// the pictures go to when none is named. The importer finds an export by
// the same names.
#include <cstddef>
#include <string>
#include <string_view>

namespace glymr {

enum class PictureFormat { png, bmp };

// The file's name without its folder and last extension: the stem of its
// picture names and the default name of its output folder.
std::string picture_stem(const std::string& file);

// STEM_0000.png: the picture numbered `number` among those planned.
std::string picture_name(const std::string& stem, std::size_t number, PictureFormat format);

// Whether picture_name gives `name` for `stem`, with some number, in
// either format.
bool is_picture_name(std::string_view name, const std::string& stem);

// The name of the sheet of `file`, written beside its pictures.
std::string sheet_name(const std::string& file);

// The name of the animation of `file`, written beside its pictures.
std::string animation_name(const std::string& file);

// The folder an export of `file` makes when none is named: the file's name
// without its extension, or with ".sprites" added when it has none (it
// would be the file's own name otherwise).
std::string own_folder_name(const std::string& file);

}  // namespace glymr
