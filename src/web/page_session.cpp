/*
 * Drives one viewing session from the page's calls: it opens a file, starts the viewer, feeds it
 * keys and jumps, and plans and paints pictures. All state lives in the PageSession:
 * open_page_session fills it first and sets `closed` when the file cannot be viewed, and
 * start_page_viewer sets `viewing`; calls that need a running viewer test both. Exports,
 * animations and grid finds are planned first, which fills a list in the session, and then painted
 * by index. These paints share `session.picture`, so each replaces the one before.
 */
#include "web/page_session.h"

#include <algorithm>
#include <filesystem>

#include "app/help_text.h"
#include "app/status_line.h"
#include "catalog/animation_frames.h"
#include "catalog/picture_budget.h"
#include "catalog/picture_colours.h"
#include "catalog/picture_plan.h"
#include "catalog/reject_tally.h"
#include "palette/palettes.h"

namespace glymr {

void open_page_session(PageSession& session, const std::string& file, const std::string& base, std::int64_t length)
{
    session.file = file;
    if (length >= 0) session.fs.stand_in(file, length);
    std::vector<std::string> args{file};
    if (!base.empty()) args.push_back(base);
    const StartupWorld world{session.console, session.errors, session.fs, session.display};
    session.ready = prepare_viewing(args, world, session.viewer, session.exit_status);
    // One budget for the whole session, made once the image's size is known: paint_grid_picture
    // spends from it cell after cell, while each plan below makes its own.
    session.grid_walks = WalkWork{walk_budget(session.viewer.file.image.size)};
    if (!session.ready) {
        // Closed without ever having been viewed, so later keys, jumps and plans return early.
        session.closed = true;
        return;
    }
    session.console.say(READY_TO_VIEW);
}

bool start_page_viewer(PageSession& session)
{
    // A repeated call starts nothing anew and gives the present state: false while the viewer goes
    // on, true once it is closed.
    if (session.closed || session.viewing) return session.closed;
    session.console.say(HAPPY_HUNTING);
    session.viewing = true;
    const Viewer viewer = viewer_of(session.viewer, session.display, session.console);
    // Any result but 0 means that the viewer did not start, and the session then counts as closed
    // for good.
    session.closed = start_viewing(session.viewer.snapshot_base, viewer) != 0;
    return session.closed;
}

bool page_key(PageSession& session, Keystroke keystroke)
{
    // The key that starts the viewer is taken and does nothing else.
    if (!session.viewing) return start_page_viewer(session);
    // Keys that come after closing are dropped, and the page is told again that the viewer has
    // closed.
    if (session.closed) return true;
    // The key goes through the display, where read_command looks for it, so the press has to come
    // first.
    session.display.press(keystroke);
    session.closed = view_command(read_command(session.display),
                                  viewer_of(session.viewer, session.display, session.console));
    return session.closed;
}

bool page_go_to(PageSession& session, std::int32_t index, std::int32_t cursor)
{
    if (!session.viewing || session.closed) return false;
    // `index` counts from 0. glymr_go_to turns its sprite number 0 into -1 here, and then `cursor`
    // says where to view.
    view_at(index, cursor, viewer_of(session.viewer, session.display, session.console));
    return true;
}

namespace {

// Kept where the chosen palette of the command line is kept, so that the
// status line names it the same way.
void show_chosen_palette(PageSession& session, const PaletteChoice& chosen)
{
    session.viewer.palette = chosen;
    session.viewer.palette_chosen = true;
    // The display is given the session's own copy and not `chosen`, which ends with the caller.
    // page_export_palette later recognises the palette by this address.
    session.display.set_palette(session.viewer.palette.palette);
}

void show_palette_status(PageSession& session)
{
    const StatusLine status = status_line(viewer_of(session.viewer, session.display, session.console));
    session.display.show_status(status.text, status.note);
}

}  // namespace

std::string choose_page_palette(PageSession& session, const std::string& text)
{
    if (!session.viewing || session.closed) return "no file is being viewed";
    // Built-in names are tried first, so a palette file with such a name is not reached from here.
    if (const Palette* built_in = palette_named(text)) {
        // Only the display changes: `viewer.palette` and `palette_chosen` still hold an earlier
        // choice, which page_export_palette tells apart by address.
        session.display.set_palette(*built_in);
    } else {
        PaletteChoice chosen;
        // Read into a local, so a file that cannot be used leaves the palette on screen as it was.
        if (std::string problem = choose_palette(text, session.fs, chosen); !problem.empty()) return problem;
        show_chosen_palette(session, chosen);
    }
    show_palette_status(session);
    return "";
}

std::string choose_page_palette_file(PageSession& session, const std::string& name)
{
    if (!session.viewing || session.closed) return "no file is being viewed";
    PaletteChoice chosen;
    // Skips the built-in names, so a picked file called VGA is still read as a file.
    if (std::string problem = read_palette_file(name, session.fs, chosen); !problem.empty()) return problem;
    show_chosen_palette(session, chosen);
    show_palette_status(session);
    return "";
}

namespace {

// `picture` as the page's canvases take it: RGBA rows in `colours`, undrawn pixels transparent.
const PagePicture& rgba_picture(PageSession& session, const SpritePicture& picture, const WideColours& colours)
{
    PagePicture& out = session.picture;
    // Clears the origin and transparent index that paint_export_picture may have left, so neither
    // is reported with this picture.
    out = PagePicture{};
    out.channels = static_cast<std::int32_t>(RGBA_BYTES);
    out.width = picture.width;
    out.height = picture.height;
    // At four bytes a pixel, a 3 x 2 picture has rows of 12 bytes and 24 bytes in all; row y
    // begins at 12 * y.
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * RGBA_BYTES;
    out.pixels.resize(row_bytes * static_cast<std::size_t>(picture.height));
    for (std::int32_t y = 0; y < picture.height; ++y)
        scaled_rgba_row(picture, y, 1, colours, out.pixels.data() + row_bytes * static_cast<std::size_t>(y));
    return out;
}

// The rows glymr-export would write for the open file, in `palette`,
// naming the data file as `identity` says: the scan's finds too with
// `scan`, those too large and those past the exporter's total of pixels
// left out as the exporter leaves them out, each said on `warned` as the
// exporter says them.
std::vector<ManifestRow> page_export_rows(PageSession& session, bool scan, const std::string& palette,
                                          const std::optional<DataIdentity>& identity)
{
    const ViewerSession& viewer = session.viewer;
    // The scan spends from the exporter's budget, and says so when it stops.
    ScanWork scan_work{scan_budget(viewer.file.image.size)};
    // Both budgets are new with each call, so one plan does not use up the next one's.
    WalkWork walk_work{walk_budget(viewer.file.image.size)};
    const std::vector<ManifestRow> planned = plan_pictures(viewer.file.image, *viewer.file.directory,
                                                           picture_stem(session.file), {.scan = scan}, scan_work,
                                                           walk_work);
    // A stop is only reported: the rows planned up to then go on to the choice below.
    if (scan_work.stopped()) session.errors.say(session.file + ": " + scan_stop_message(scan_work) + "\n");
    if (walk_work.stopped()) session.errors.say(session.file + ": " + walk_stop_message(walk_work) + "\n");
    // The page paints what the exporter would write, within the same total of pixels.
    std::vector<ManifestRow> rows;
    // Keeps a copy of the row and sets palette and identity on the copy, as `planned` is const.
    const auto take = [&](const ManifestRow& row) {
        rows.push_back(row);
        rows.back().palette = palette;
        rows.back().data = identity;
    };
    PictureSteps steps;
    // Nothing is written at this point, so taking a row cannot fail and the answer is the same for
    // each.
    steps.take = [&](std::size_t, const ManifestRow& row) {
        take(row);
        return Taken::yes;
    };
    // Shared rows are kept too, in the order choose_what_fits reports them, so they count among
    // the export's pictures.
    steps.shared = take;
    RejectTally rejects{session.file, {}};
    // Rows that are too large are gathered and said together after the choice, while a message
    // about the total of pixels is said at once.
    steps.too_large = [&](std::size_t, const ManifestRow& row) { reject_too_large(rejects, row); };
    steps.over_budget = [&](std::size_t, const std::string& message) { session.errors.say(message + "\n"); };
    choose_what_fits(session.file, planned, DEFAULT_MAX_PIXELS, steps);
    for (const std::string& line : reject_lines(rejects)) session.errors.say(line + "\n");
    return rows;
}

}  // namespace

std::size_t plan_page_export(PageSession& session, bool scan, std::optional<std::uint32_t> crc32)
{
    // Cleared before the test, so a closed session keeps no rows of an earlier plan.
    session.exported.clear();
    if (session.closed) return 0;
    // The manifest tells the importer which colours the pictures are in.
    const PaletteChoice export_palette = page_export_palette(session);
    // Kept with the plan, so paint_export_picture uses the colours the manifest names even if the
    // palette on screen changes in between.
    session.export_colours = export_palette.colours;
    std::optional<DataIdentity> identity;
    const FileImage& image = session.viewer.file.image;
    if (crc32)
        identity = DataIdentity{std::filesystem::path(session.viewer.file.path).filename().string(), image.size,
                                *crc32};
    session.exported = page_export_rows(session, scan, export_palette.name, identity);
    return session.exported.size();
}

std::size_t plan_page_animation(PageSession& session, std::int32_t first, std::int32_t last)
{
    session.animation.clear();
    if (session.closed || first < 0 || last < 0) return 0;
    const PaletteChoice palette = page_export_palette(session);
    session.animation_colours = palette.colours;
    // Frames come from the rows an export without a scan would write, so an entry left out there
    // is no frame here. No manifest is made of them, hence no identity.
    const std::vector<ManifestRow> written = page_export_rows(session, false, palette.name, std::nullopt);
    AnimationNotes notes;
    std::vector<ManifestRow> frames =
        choose_animation_frames(session.file, written, session.viewer.file.directory->count, {{first, last}}, notes);
    for (const std::string& line : notes.errors) session.errors.say(line + "\n");
    for (const std::string& line : notes.warnings) session.errors.say("warning: " + line + "\n");
    // One box around all frames, so that each is painted at the same size and the sprites keep
    // their places against each other.
    const AlignedBox box = common_box(frames);
    if (std::string problem = animation_size_problem(session.file, frames.size(), box, 1, DEFAULT_MAX_PIXELS);
        !problem.empty()) {
        session.errors.say(problem + "\n");
        return 0;
    }
    // The page holds a whole frame at a time, as large as one picture may be.
    if (box.area() > MAX_PICTURE_PIXELS) {
        session.errors.say(session.file + ": an animation of its " + std::to_string(frames.size()) +
                           " frames would be " + std::to_string(box.width()) + " x " + std::to_string(box.height()) +
                           " pixels a frame, larger than the page's " + std::to_string(MAX_PICTURE_PIXELS) +
                           "; not played\n");
        return 0;
    }
    // Stored only after both size checks; a plan turned down leaves the list empty from the clear
    // above, and its paint calls have no valid index.
    session.animation = std::move(frames);
    session.animation_box = box;
    return session.animation.size();
}

const PagePicture& paint_animation_picture(PageSession& session, std::size_t index)
{
    // `index` has to be below the count plan_page_animation gave, as at() throws past the end. Box
    // and colours are those of that plan, not of the present screen.
    const SpritePicture picture =
        paint_animation_frame(session.viewer.file.image, session.animation.at(index), session.animation_box);
    return rgba_picture(session, picture, session.animation_colours);
}

std::size_t find_grid_records(PageSession& session, bool scan)
{
    // Cleared without a scan as well, which is how the grid goes back to the directory alone.
    session.grid_found.clear();
    if (session.closed || !scan) return 0;
    const ViewerSession& viewer = session.viewer;
    ScanWork scan_work{scan_budget(viewer.file.image.size)};
    WalkWork walk_work{walk_budget(viewer.file.image.size)};
    // The plan lists directory entries along with the finds, so the rows are filtered by source.
    // Only offsets are kept, in plan order, and grid_offset numbers the cells by it.
    for (const ManifestRow& row : plan_pictures(viewer.file.image, *viewer.file.directory, picture_stem(session.file),
                                                {.scan = true}, scan_work, walk_work))
        if (row.source == RecordSource::scan) session.grid_found.push_back(row.offset);
    if (scan_work.stopped()) session.errors.say(session.file + ": " + scan_stop_message(scan_work) + "\n");
    if (walk_work.stopped()) session.errors.say(session.file + ": " + walk_stop_message(walk_work) + "\n");
    return session.grid_found.size();
}

PaletteChoice page_export_palette(const PageSession& session)
{
    const ViewerSession& viewer = session.viewer;
    const Palette* shown = session.display.current_palette();
    // Matched by address, since `palette_chosen` stays true after a built-in palette has replaced
    // the chosen one on screen.
    if (shown != nullptr && viewer.palette_chosen && shown == &viewer.palette.palette) return viewer.palette;
    if (shown == nullptr) {
        const Palette* of_kind = palette_for_kind(viewer.file.detection.kind);
        // With no palette on the display, the one for the file's kind serves until viewing starts;
        // a kind that has none, or a viewer already started, gets VGA_DEFAULT.
        shown = of_kind != nullptr && !session.viewing ? of_kind : &VGA_DEFAULT;
    }
    return built_in_palette(palette_name(*shown), *shown);
}

std::size_t said_length(std::ostringstream& text)
{
    // tellp gives -1 on a failed stream, which counts as 0 here, like an empty one.
    const std::streamoff length = text.tellp();
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

const PackedPicture& paint_page_frame(PageSession& session, ConversionPath path)
{
    // The canvas keeps red in the first byte, where a little-endian 0xAARRGGBB keeps blue.
    DacColours colours = dac_colours(session.display.shown_palette());
    // Swaps red and blue and leaves alpha and green: 0xFF102030 becomes 0xFF302010, which lies in
    // memory as 10 20 30 FF.
    for (PackedColour& colour : colours)
        colour = (colour & 0xFF00FF00u) | (colour >> 16 & 0xFFu) | (colour & 0xFFu) << 16;
    convert_picture(session.display.picture(), colours, session.frame, path);
    return session.frame;
}

// Cells run through the directory and then the scan's finds: with 40 entries, cell 39 is the last
// entry and cell 40 is grid_found[0].
std::int32_t grid_offset(const PageSession& session, std::int32_t index)
{
    const ImageDirectory& directory = *session.viewer.file.directory;
    if (index < 0) return -1;
    if (index < directory.count) return directory.offsets[static_cast<std::size_t>(index)];
    // `index` is at least the count by now, so the difference is not negative and the cast keeps
    // its value.
    const auto found = static_cast<std::size_t>(index - directory.count);
    return found < session.grid_found.size() ? session.grid_found[found] : -1;
}

const PagePicture& paint_grid_picture(PageSession& session, std::int32_t index)
{
    // This 0 x 0 picture is what every early return below gives, so the page does not see the
    // previous cell again.
    session.picture = PagePicture{};
    session.picture.channels = static_cast<std::int32_t>(RGBA_BYTES);
    const std::int32_t offset = grid_offset(session, index);
    if (session.closed || offset < 0) return session.picture;
    const FileImage& image = session.viewer.file.image;
    // Measured and painted: two walks over the record.
    const std::optional<SpriteLayout> layout = measure_paid_sprite(image, offset, 2, session.grid_walks);
    // The area is tested on the measured layout, before any pixels are painted.
    if (!layout || layout->area() > MAX_PICTURE_PIXELS) return session.picture;
    // Uses the palette on screen at this moment, unlike exports and animations, which keep their
    // plan's colours.
    return rgba_picture(session, paint_sprite(image, offset, *layout), widen_palette(session.display.shown_palette()));
}

const PagePicture& paint_export_picture(PageSession& session, std::size_t index)
{
    const ManifestRow& row = session.exported.at(index);
    const SpritePicture picture = paint_sprite(session.viewer.file.image, row.offset, row.layout);
    const Transparency transparency = choose_transparency(picture);
    // Not reset as in rgba_picture: size, channels, transparent index, origin and pixels are each
    // set anew below.
    PagePicture& out = session.picture;
    out.width = picture.width;
    out.height = picture.height;
    // Four bytes a pixel only when undrawn pixels need marking and no index can do it. Needed with
    // index 5 gives 1 channel and transparent 5; needed with index -1 gives 4 and -1; not needed
    // gives 1 and -1.
    out.channels = transparency.needed && transparency.index < 0 ? static_cast<std::int32_t>(RGBA_BYTES) : 1;
    out.transparent = transparency.needed ? transparency.index : -1;
    out.grab = grab_chunk_data(picture_origin(row));
    const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(out.channels);
    out.pixels.resize(row_bytes * static_cast<std::size_t>(picture.height));
    for (std::int32_t y = 0; y < picture.height; ++y) {
        std::uint8_t* into = out.pixels.data() + row_bytes * static_cast<std::size_t>(y);
        // The -1 for no transparent index would turn into 255 in the cast to a byte, so 0 is
        // passed instead.
        if (out.channels == 1)
            scaled_index_row(picture, y, 1, static_cast<std::uint8_t>(std::max(out.transparent, 0)), into);
        else
            scaled_rgba_row(picture, y, 1, session.export_colours, into);
    }
    return out;
}

}  // namespace glymr
