#pragma once
// Exporting one data file: the viewer's load, detection and directory, then
// a picture for every directory entry (and every record the scan finds) and
// the manifests listing them.
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/console.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "data/file_system.h"
#include "data/safe_output.h"
#include "display/palette_file.h"
#include "export/export_options.h"
#include "export/manifest.h"
#include "export/progress_bar.h"
#include "export/record_scan.h"
#include "export/record_walks.h"

namespace glymr {

// Largest picture written, in pixels after scaling: far beyond any sprite a
// game stores, and small enough that garbage extents cannot exhaust memory.
inline constexpr std::int64_t MAX_PICTURE_PIXELS = std::int64_t{1} << 24;

inline constexpr std::string_view MANIFEST_JSON = "manifest.json";
inline constexpr std::string_view MANIFEST_CSV = "manifest.csv";

struct ExportWorld {
    const Console& out;     // the summary line of every file
    const Console& errors;  // standard error
    const Console& warnings;  // standard error too, unless --quiet
    FileSystem& fs;
    ProgressBar& progress;
    const PaletteChoice* palette;  // --palette, or nullptr for the one the file's kind selects
    // Set to a signal's number when the run is to stop (export/stop_signals.h);
    // nullptr when nothing can stop it.
    const volatile std::sig_atomic_t* stop = nullptr;
};

// The viewer's loader, its progress unsaid: empty when `image` holds the
// file, otherwise the loader's message of why not.
std::string load_silently(const std::string& path, const std::string& shown_name, FileImage& image, FileSystem& fs);

// The file's name without its folder and last extension: the stem of its
// picture names and the default name of its output folder.
std::string picture_stem(const std::string& file);

// The name of the contact sheet of `file`, written beside its pictures.
std::string sheet_name(const std::string& file);

// Where the pictures of `file` go: --out for a single file, a folder named
// after the file inside --out for several, or in the current folder. The
// folder's name is the file's without its extension, or with ".sprites"
// added when it has none.
std::filesystem::path output_folder(const std::string& file, const ExportOptions& options);

// Whether the folder of the pictures may be a symbolic link: only the one
// --out names for a single file, which the user chose. Into a folder the
// exporter names itself nothing is written while a link stands there.
FolderLink output_folder_link(const ExportOptions& options);

// One row per directory entry, in directory order, then (with `scan`) one
// per record found outside the directory, in file order, each named
// STEM_0000.EXT and on by its place in that list; the rows of further
// entries at an offset listed before name the first one's picture. The scan
// spends from `scan_work`, the walks over the records from `walk_work`: once
// it cannot pay for a record, the rows end before it.
std::vector<ManifestRow> plan_pictures(const FileImage& image, const ImageDirectory& directory, bool scan,
                                       const std::string& stem, const ExportOptions& options, ScanWork& scan_work,
                                       WalkWork& walk_work);

// 0 when every picture and both manifests were written; -1 after printing
// why not. Existing files are left alone unless `options.force`: then none
// of this file's outputs is written. Running out of memory fails this file
// alone, and takes away what it had written.
int export_file(const std::string& file, const std::filesystem::path& folder, const ExportOptions& options,
                const ExportWorld& world);

}  // namespace glymr
