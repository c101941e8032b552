/*
 * Builds the file names of an export and recognises them again. The sheet, animation and folder
 * names start from picture_stem, and is_picture_name checks a name by rebuilding it with
 * picture_name, so a change to the numbering reaches both.
 */
#include "catalog/picture_names.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>

namespace glymr {

std::string picture_stem(const std::string& file)
{
    const std::filesystem::path name = std::filesystem::path(file).filename();
    const std::string stem = name.stem().string();
    // A path ending in a slash has no file name, so its stem is empty and the fixed word stands
    // in.
    return stem.empty() || stem == "." || stem == ".." ? "sprites" : stem;
}

std::string picture_name(const std::string& stem, std::size_t number, PictureFormat format)
{
    std::array<char, 32> digits{};
    // Four digits are the least: 12 gives _0012, 12345 gives _12345.
    std::snprintf(digits.data(), digits.size(), "_%04zu", number);
    return stem + digits.data() + (format == PictureFormat::png ? ".png" : ".bmp");
}

bool is_picture_name(std::string_view name, const std::string& stem)
{
    if (!name.starts_with(stem) || name.size() <= stem.size() + 1 || name[stem.size()] != '_') return false;
    const std::string_view number_on = name.substr(stem.size() + 1);
    std::size_t number = 0;
    // Reading stops at the first non-digit: for the stem art, art_12.png gives 12, is rebuilt as
    // art_0012.png and so refused.
    if (std::from_chars(number_on.data(), number_on.data() + number_on.size(), number).ec != std::errc{}) return false;
    // Given back exactly: the padding, the extension, nothing after it.
    return name == picture_name(stem, number, PictureFormat::png) ||
           name == picture_name(stem, number, PictureFormat::bmp);
}

std::string sheet_name(const std::string& file) { return picture_stem(file) + "_sheet.png"; }

std::string animation_name(const std::string& file) { return picture_stem(file) + ".gif"; }

std::string own_folder_name(const std::string& file)
{
    return std::filesystem::path(file).filename().has_extension() ? picture_stem(file)
                                                                  : picture_stem(file) + ".sprites";
}

}  // namespace glymr
