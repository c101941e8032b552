#pragma once
// Opening a data file the way the viewer reads it, for every front end:
// the file found by its typed name, loaded whole, its kind detected and its
// directory walked, with the shape tables the walks took offsets from.
//
//   DataFile file;
//   if (std::string problem = open_data_file_quietly("FIGHTER.WC1", fs, file); !problem.empty()) ...
//   draw from file.image at file.directory->offsets[0 .. count)
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/directory.h"
#include "data/file_image.h"
#include "data/format.h"
#include "system/console.h"
#include "system/file_system.h"

namespace glymr {

struct DataFile {
    std::string typed;       // the name as the user typed it
    std::string path;        // found as the old system's case-blind names found it
    std::string shown_name;  // upper-cased: messages and the name tests see it
    FileImage image;
    Detection detection;
    std::unique_ptr<ImageDirectory> directory = std::make_unique<ImageDirectory>();
    std::vector<ShapeTablePlace> places;  // every table the directory's offsets came from
    DirectoryWork work;                   // a stop is the caller's to tell
};

// Loads `typed` (the loader's texts naming it `loader_name`), then, once
// `after_load` (when given) agrees, detects its kind and walks its
// directory, all their texts said on `console`. False when the file could
// not be loaded (the loader said why) or `after_load` said no.
bool open_data_file(const std::string& typed, const std::string& loader_name, const Console& console,
                    FileSystem& fs, DataFile& file, const std::function<bool()>& after_load = {});

// The same without a word: empty, or the loader's message of why the file
// could not be loaded, to be said after the file's name ("FILE: File too
// large", "FILE: Unable to open file").
std::string open_data_file_quietly(const std::string& typed, FileSystem& fs, DataFile& file);

}  // namespace glymr
