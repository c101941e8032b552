#pragma once
// How the viewer will tell the kind of the file an import writes: by its
// name and, where nothing else tells it, by the year of its last write. An
// import must not change it, so the new name is checked before any picture
// is read, and the old file's modification time goes onto the new file
// where the kind depends on it, and onto DATAFILE.bak, which is the old file.
#include <ctime>
#include <optional>
#include <string>

#include "catalog/data_file.h"
#include "import/import_options.h"

namespace glymr {

struct NewFileKind {
    // The name the new file is verified under, as the viewer shows it: its
    // own, or with --any-name the old file's.
    std::string shown_name;
    // The year of its last write, as the viewer will find it.
    std::optional<int> year;
    // Whether the new file carries the old file's modification time.
    bool keeps_time = false;
    // The old file's modification time, read where any file carries it.
    timespec old_time{};
    // With --any-name: the kind the new name makes it, said before the import.
    std::string warning;
};

// "a WC2 cockpit file", "a WC1 file by its date", "an unrecognised file".
std::string kind_phrase(const Detection& detection);

// Empty with `plan` filled; otherwise why the new file may not be written
// under its name, naming the kind it would be read as.
std::string plan_new_file_kind(const ImportOptions& options, const DataFile& data, NewFileKind& plan);

// Once the import is written: the old file's modification time onto
// DATAFILE.bak and, where `plan` keeps it, onto the new file. Empty, or
// what could not be done.
std::string keep_modification_times(const ImportOptions& options, const DataFile& data, const NewFileKind& plan);

}  // namespace glymr
