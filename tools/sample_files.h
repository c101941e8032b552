#pragma once
// The sample data files: one of every kind the viewer recognises, each
// drawn procedurally and coloured for the palette its kind selects.
#include <string>
#include <vector>

#include "data/container_writer.h"

namespace glymr::samples {

struct SampleFile {
    std::string name;  // its extension (and, for shape files, its table count) gives its kind
    WrittenFile contents;
};

// FIGHTER.WC1, CAPSHIP.WC2, COCKPIT.WC1, SHIPS.PAK, SPRITES.SHP and
// CHUNKS.IFF, the same bytes on every run.
std::vector<SampleFile> make_sample_files();

}  // namespace glymr::samples
