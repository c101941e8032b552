#pragma once
// One data file opened in the web page: the start-up, the viewer driven one
// key event at a time, the palette menu and the export, as the page's script
// calls them.
#include <array>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "display/web_display.h"
#include "catalog/aligned_box.h"
#include "catalog/grab_chunk.h"
#include "catalog/manifest.h"
#include "catalog/record_walks.h"
#include "palette/dac_colours.h"
#include "web/page_file_system.h"

namespace glymr {

// A picture of the export as the exporter puts it into a PNG: the palette's
// indices, the lowest index no drawn pixel uses standing for the undrawn
// ones, or RGBA where the drawn pixels use all 256 and some pixel is not.
struct PagePicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t channels = 1;      // 1: indices, 4: RGBA
    std::int32_t transparent = -1;  // the index of undrawn pixels, -1 when none is needed
    std::vector<std::uint8_t> pixels;
    std::array<std::uint8_t, GRAB_CHUNK_BYTES> grab{};  // the data of its grAb chunk: the sprite's origin
};

struct PageSession {
    std::ostringstream said;    // the console, as the page shows it
    std::ostringstream warned;  // standard error, which the page shows apart
    Console console{said};
    Console errors{warned};
    PageFileSystem fs;
    WebDisplay display;
    ViewerSession viewer;
    std::string file;      // the name the file was opened by
    int exit_status = 0;   // the program's, when the viewer was not reached
    bool ready = false;    // waiting for the key that starts the viewer
    bool viewing = false;  // the viewer has started
    bool closed = false;   // Escape, or the start-up ended before the viewer
    std::vector<ManifestRow> exported;  // the pictures of the last export plan
    PagePicture picture;                // the last picture of the export
    std::array<std::int32_t, 4> layout{};  // its layout, as handed to the page
    std::string text;                   // the last text handed to the page
    PackedPicture frame{};              // the last frame painted for the canvas
    WideColours export_colours{};       // the export's palette, as the last plan took it
    WalkWork grid_walks;                // what the grid's pictures may walk, linear in the file
    std::vector<std::int32_t> grid_found;  // the grid's records the scan found, by offset in file order
    std::vector<ManifestRow> animation;    // the frames of the last animation planned
    AlignedBox animation_box;              // the box they share
    WideColours animation_colours{};       // their colours, as that plan took them
};

// The start-up for `file` (in the current folder) with an optional snapshot
// base, as the program does for its command line. A `length` other than -1
// is the true length of a file too large to be copied into the folder,
// where an empty one stands in for it.
void open_page_session(PageSession& session, const std::string& file, const std::string& base,
                       std::int64_t length = -1);

// Starts the viewer, as the key after "Press any key..." does, or a tap on
// the picture. True when it could not start (the session is closed then).
bool start_page_viewer(PageSession& session);

// One key event: the first starts the viewer; each later one is read as the
// loop reads its keys and acted on. True once the viewer has closed.
bool page_key(PageSession& session, Keystroke keystroke);

// While the viewer runs, puts it on sprite `index` of the directory (from 0)
// or, with -1, on `cursor`, as view_at does. False when no file is viewed.
bool page_go_to(PageSession& session, std::int32_t index, std::int32_t cursor);

// While the viewer runs, makes the palette `text` names current (a built-in
// name, or a palette file's path, as --palette= takes them) and says so in
// the status line. Empty, or what is wrong.
std::string choose_page_palette(PageSession& session, const std::string& text);

// The same for the palette file the user picked, copied into the current
// folder under its own `name`: never taken for a built-in palette, and
// named in what is wrong with it as the user knows it.
std::string choose_page_palette_file(PageSession& session, const std::string& name);

// The manifest's rows of an export of the open file (the records the
// directory misses too with `scan`), those too large for a picture and
// those past the exporter's total of pixels left out as the exporter leaves
// them out, each said on `warned` as the exporter says them; rows of one
// record share its picture. The rows name the data file, of CRC-32 `crc32`
// when given (the module has no zlib; the page's script computes it), as
// glymr-export's do. Gives their number.
std::size_t plan_page_export(PageSession& session, bool scan, std::optional<std::uint32_t> crc32 = std::nullopt);

// The frames of an animation of directory entries `first` to `last` (from
// 0), chosen, aligned and left out as glymr-export --gif=FIRST-LAST does,
// in the palette the export would be in; what it leaves out said on
// `warned` as the exporter says it, and none with a frame larger than a
// picture may be, which the page would hold whole. Gives their number:
// none for an entry below 0 or a closed file either.
std::size_t plan_page_animation(PageSession& session, std::int32_t first, std::int32_t last);

// Frame `index` of the last animation planned: RGBA rows of its box, in
// its colours, undrawn pixels transparent.
const PagePicture& paint_animation_picture(PageSession& session, std::size_t index);

// The records the scan of the exporter's --scan finds outside the
// directory, which the grid shows after the directory's entries: with
// `scan` the scan's, said on `warned` when it stops short; none without.
// Gives their number.
std::size_t find_grid_records(PageSession& session, bool scan);

// The palette the export is in: the one on screen once the viewer runs (a
// palette file's colours exactly as the file gives them), the file kind's
// before, the mode's defaults for an unrecognised file.
PaletteChoice page_export_palette(const PageSession& session);

// How many bytes the console or standard error `text` holds, without a copy
// of them: the page reads a text again only once it has grown.
std::size_t said_length(std::ostringstream& text);

// The picture on screen in its colours as the canvas takes them: each pixel
// four bytes, red, green, blue and alpha, converted as the native window's
// frames are, on `path`, which must be one the processor runs.
const PackedPicture& paint_page_frame(PageSession& session, ConversionPath path = fastest_conversion_path());

// Where cell `index` of the grid begins: the directory's entries in their
// order, then the records the scan found. -1 for no cell.
std::int32_t grid_offset(const PageSession& session, std::int32_t index);

// The picture of cell `index` of the grid: RGBA rows in the colours on
// screen, undrawn pixels transparent. None (0 x 0) when there is no such
// cell, the record is larger than a picture may be, or the grid's walks
// over the records have spent what the file allows.
const PagePicture& paint_grid_picture(PageSession& session, std::int32_t index);

// The picture of row `index` of the plan as the exporter writes it, in the
// colours of session.export_colours.
const PagePicture& paint_export_picture(PageSession& session, std::size_t index);

}  // namespace glymr
