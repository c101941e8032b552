#pragma once
// One manifest row, in two steps: first checked against the record it
// names and its work paid from the headers of its picture, then, once every
// row is paid for, its picture decoded and matched to palette indices, and
// encoded as a new record when it no longer shows what the record draws.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog/grab_chunk.h"
#include "catalog/manifest_reader.h"
#include "catalog/sprite_picture.h"
#include "data/container_writer.h"
#include "data/directory.h"
#include "data/file_image.h"
#include "data/work_budget.h"
#include "import/colour_match.h"
#include "import/frame_pictures.h"
#include "import/picture_reader.h"
#include "import/picture_siblings.h"
#include "import/transparency_rule.h"
#include "render/palette.h"
#include "render/sprite_encoder.h"
#include "system/file_system.h"

namespace glymr {

// A picture file open for reading, closed when the last of its rows lets go.
class OpenPicture;

struct ImportContext {
    const FileImage& image;
    const ImageDirectory& directory;
    std::filesystem::path folder;  // where the manifest and its pictures are
    const WideColours& colours;
    bool nearest = false;
    FileSystem& fs;
    TransparencyRule transparency{};
    const PictureSiblings& siblings;  // the folder's pictures by stem
    // With --sheet or --gif: the frames the pictures come from instead of
    // the folder's files, each with the origin its frame gives.
    const FramesByName* frames = nullptr;
    // The table of `colours`, made once for every picture matched by colour.
    const PaletteLookup* lookup = nullptr;
};

// What kept a row from going back: rows of one kind are told together.
enum class RowTrouble { none, mismatch, unopened, not_a_picture, colours, unencodable, over_budget };

struct RowResult {
    std::string problem;  // empty when the row could be read
    RowTrouble trouble = RowTrouble::none;
    bool changed = false;
    // Where a picture of another format, of the same stem, was newer than the
    // one the row names: its name, and how many pictures the stem has.
    std::string read_from;
    std::size_t siblings = 0;
    std::int32_t scale = 1;    // the --scale of the export the picture came from
    std::int32_t old_end = 0;  // where the record ends now
    // The record and its picture file as measuring found them; decoding
    // holds the file to what was measured.
    SpriteLayout layout;
    std::int64_t picture_bytes = 0;
    PictureSize picture_size;
    // The picture file's first bytes as measuring read them (all of them
    // where its header needed them all), and the file still open behind them
    // where the import keeps it so for decoding.
    std::vector<std::uint8_t> picture_front;
    std::shared_ptr<OpenPicture> picture_file;
    // Changed rows: what the new record must draw, around which pixel of
    // it, and the record.
    IndexedPicture picture;
    PictureOrigin origin;
    ByteString record;
    std::int64_t nearest = 0;  // pixels given the nearest colour
    // What is worth a word though the row can go in, each naming the picture.
    std::vector<std::string> warnings;
};

// The first step: the row checked against its record, the picture chosen
// (the newest of those of its stem), and its work paid from `budget` (the
// walk of its record, the record's pixels, the bytes of its picture file and
// the pixels its header gives; a frame's were paid as its sheet or animation
// was read) before any picture is decoded. A row the budget cannot pay is
// refused as over_budget.
RowResult measure_row(const ManifestEntry& entry, const ImportContext& context, WorkBudget& budget);

// How many measured picture files may stay open until they are decoded, so
// that each is opened once: half the descriptors the process may have.
std::size_t pictures_kept_open();

// The second, for a row measured without a problem: its picture read whole
// (refused when it is no longer the file measured), matched and encoded. A
// picture of a --scale N export is read back one pixel a block of N x N.
// The picture's origin is its frame's, its grAb chunk's, or the manifest
// row's where the picture has none or it still says what the export wrote.
void finish_row(const ManifestEntry& entry, const ImportContext& context, RowResult& result);

}  // namespace glymr
