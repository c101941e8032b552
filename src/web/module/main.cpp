// The WebAssembly module of the web page: the functions its script calls.
// The script keeps the session pointer that glymr_open gives and hands it
// back to every other call; strings and pictures stay inside the session
// until its next call.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/status_line.h"
#include "display/web_keys.h"
#include "catalog/animation_frames.h"
#include "catalog/manifest.h"
#include "web/module/hand_over.h"
#include "web/page_session.h"

using glymr::hand_over;
using glymr::PageSession;

extern "C" {

// `length`: -1, or the true length of a file too large for the module, for
// which an empty file stands in.
EMSCRIPTEN_KEEPALIVE PageSession* glymr_open(const char* file, const char* base, double length)
{
    auto* session = new PageSession;
    glymr::open_page_session(*session, file, base, static_cast<std::int64_t>(length));
    return session;
}

// The largest file the loader takes: its offsets are signed 32-bit.
EMSCRIPTEN_KEEPALIVE double glymr_largest_file() { return std::numeric_limits<std::int32_t>::max(); }

EMSCRIPTEN_KEEPALIVE void glymr_close(PageSession* session) { delete session; }

// -1 while the file is open for viewing, else the program's exit status.
EMSCRIPTEN_KEEPALIVE int glymr_exit_status(PageSession* session)
{
    return session->ready ? -1 : session->exit_status;
}

EMSCRIPTEN_KEEPALIVE const char* glymr_console(PageSession* session)
{
    return hand_over(session, session->said.str());
}

// How many bytes the console holds: the page reads its text again only once it grows.
EMSCRIPTEN_KEEPALIVE double glymr_console_length(PageSession* session) { return glymr::said_length(session->said); }

// Starts the viewer without a key, as a tap on the picture does: 1 when it
// could not start, 0 once it shows its first frame.
EMSCRIPTEN_KEEPALIVE int glymr_start(PageSession* session) { return glymr::start_page_viewer(*session) ? 1 : 0; }

// One key-down event in the picture by its `key` name and the shortcut
// modifiers held. -1 for a key the viewer does not take (the browser's),
// 1 once the viewer has closed, 0 while it goes on.
EMSCRIPTEN_KEEPALIVE int glymr_key(PageSession* session, const char* key, int ctrl, int alt, int meta)
{
    const auto keystroke = glymr::web_keystroke(key, {ctrl != 0, alt != 0, meta != 0});
    if (!keystroke) return -1;
    return glymr::page_key(*session, *keystroke) ? 1 : 0;
}

// Puts the viewer on sprite `number` of the directory (from 1) or, with
// 0, on `offset`: 1 when it took it, 0 when no file is viewed.
EMSCRIPTEN_KEEPALIVE int glymr_go_to(PageSession* session, int number, double offset)
{
    // The cursor is a signed 32-bit offset, as the byte steps leave it.
    if (!(offset >= std::numeric_limits<std::int32_t>::min() && offset <= std::numeric_limits<std::int32_t>::max()))
        return 0;
    return glymr::page_go_to(*session, number - 1, static_cast<std::int32_t>(offset)) ? 1 : 0;
}

// The viewer's status line, and the note shown beside it for a moment.
EMSCRIPTEN_KEEPALIVE const char* glymr_status(PageSession* session)
{
    return hand_over(session, session->display.status_text());
}

EMSCRIPTEN_KEEPALIVE const char* glymr_status_note(PageSession* session)
{
    return hand_over(session, session->display.status_note());
}

// How long the page shows a note beside the status line.
EMSCRIPTEN_KEEPALIVE int glymr_note_milliseconds() { return glymr::STATUS_NOTE_MILLISECONDS; }

EMSCRIPTEN_KEEPALIVE int glymr_viewing(PageSession* session)
{
    return session->display.in_graphics_mode() ? 1 : 0;
}

// The 320x200 palette indices shown, and their 768 6-bit components.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glymr_picture(PageSession* session)
{
    return session->display.picture().data();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* glymr_palette(PageSession* session)
{
    return session->display.shown_palette().data();
}

// The picture in that palette as the canvas takes it: 320x200 pixels of
// red, green, blue and alpha.
EMSCRIPTEN_KEEPALIVE const glymr::PackedColour* glymr_frame(PageSession* session)
{
    return glymr::paint_page_frame(*session).data();
}

// Makes the palette `text` names current: a built-in name (WC1 ... PRIV1,
// VGA) or the path of a palette file. Empty, or what is wrong.
EMSCRIPTEN_KEEPALIVE const char* glymr_choose_palette(PageSession* session, const char* text)
{
    return hand_over(session, glymr::choose_page_palette(*session, text));
}

// How many snapshot names the viewer has taken: it moves on with every
// snapshot asked for, so the page looks for new ones only when it has.
EMSCRIPTEN_KEEPALIVE int glymr_snapshot_counter(PageSession* session) { return session->viewer.state.snapshot_counter; }

// 1 while the viewer shows its digits (the offset and the file size), else 0.
EMSCRIPTEN_KEEPALIVE int glymr_digits_shown(PageSession* session) { return session->viewer.state.show_overlay; }

// The name of the palette on screen, as the status line gives it.
EMSCRIPTEN_KEEPALIVE const char* glymr_palette_name(PageSession* session)
{
    const glymr::Viewer viewer = glymr::viewer_of(session->viewer, session->display, session->console);
    return hand_over(session, glymr::palette_label(viewer));
}

// Makes the palette file the user picked current, copied into the current
// folder under its own `name`. Empty, or what is wrong.
EMSCRIPTEN_KEEPALIVE const char* glymr_choose_palette_file(PageSession* session, const char* name)
{
    return hand_over(session, glymr::choose_page_palette_file(*session, name));
}

// What went to standard error: a directory walk stopped by its work budget.
EMSCRIPTEN_KEEPALIVE const char* glymr_warnings(PageSession* session)
{
    return hand_over(session, session->warned.str());
}

// How many bytes went to standard error, as glymr_console_length.
EMSCRIPTEN_KEEPALIVE double glymr_warnings_length(PageSession* session) { return glymr::said_length(session->warned); }

// `crc32`: of the file's bytes, which the page's script computed as it copied them in.
EMSCRIPTEN_KEEPALIVE int glymr_plan_export(PageSession* session, int scan, double crc32)
{
    return static_cast<int>(glymr::plan_page_export(*session, scan != 0, static_cast<std::uint32_t>(crc32)));
}

EMSCRIPTEN_KEEPALIVE const char* glymr_manifest_json(PageSession* session)
{
    return hand_over(session, glymr::manifest_json(session->exported));
}

EMSCRIPTEN_KEEPALIVE const char* glymr_manifest_csv(PageSession* session)
{
    return hand_over(session, glymr::manifest_csv(session->exported));
}

// Picture `index` of the plan as the exporter puts it into a PNG: its
// pixels, one byte (an index) or four (RGBA) each; glymr_picture_layout
// tells which.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glymr_export_picture(PageSession* session, int index)
{
    return glymr::paint_export_picture(*session, static_cast<std::size_t>(index)).pixels.data();
}

// How many entries the directory has.
EMSCRIPTEN_KEEPALIVE int glymr_entries(PageSession* session) { return session->viewer.file.directory->count; }

// The directory entry the viewer is on (from 0), as , and . leave it.
EMSCRIPTEN_KEEPALIVE int glymr_current_entry(PageSession* session) { return session->viewer.state.image_index; }

// With `scan`, finds the records the directory misses, which the grid
// shows after its entries; without, the grid shows the directory alone.
// Gives how many were found.
EMSCRIPTEN_KEEPALIVE int glymr_grid_scan(PageSession* session, int scan)
{
    return static_cast<int>(glymr::find_grid_records(*session, scan != 0));
}

// Where the record of grid cell `index` begins; -1 for no cell.
EMSCRIPTEN_KEEPALIVE double glymr_grid_offset(PageSession* session, int index)
{
    return glymr::grid_offset(*session, index);
}

// The picture of grid cell `index`, RGBA; its layout as
// glymr_picture_layout gives it, 0 x 0 when there is none.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glymr_grid_picture(PageSession* session, int index)
{
    return glymr::paint_grid_picture(*session, index).pixels.data();
}

// Plans the animation of directory entries `first` to `last` (from 0), as
// --gif=FIRST-LAST would write it: its number of frames, 0 after saying why
// not among the warnings.
EMSCRIPTEN_KEEPALIVE int glymr_plan_animation(PageSession* session, int first, int last)
{
    return static_cast<int>(glymr::plan_page_animation(*session, first, last));
}

// Frame `index` of that animation, RGBA, all of one size; its layout as
// glymr_picture_layout gives it.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glymr_animation_frame(PageSession* session, int index)
{
    return glymr::paint_animation_picture(*session, static_cast<std::size_t>(index)).pixels.data();
}

// The milliseconds a frame shows as the GIF keeps them (--delay rounds so):
// `milliseconds` to whole hundredths of a second, within what a GIF holds.
EMSCRIPTEN_KEEPALIVE int glymr_animation_delay(double milliseconds)
{
    if (!(milliseconds >= 1)) return glymr::DEFAULT_DELAY;
    return glymr::animation_delay(static_cast<std::int64_t>(std::min<double>(milliseconds, glymr::MAX_DELAY)));
}

EMSCRIPTEN_KEEPALIVE int glymr_default_delay() { return glymr::DEFAULT_DELAY; }

// The last picture's width, height, bytes a pixel and the index of its
// undrawn pixels (-1 for none), as four 32-bit numbers.
EMSCRIPTEN_KEEPALIVE const std::int32_t* glymr_picture_layout(PageSession* session)
{
    const glymr::PagePicture& picture = session->picture;
    session->layout = {picture.width, picture.height, picture.channels, picture.transparent};
    return session->layout.data();
}

// The last picture's grAb chunk, its 8 bytes of data: the sprite's origin.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glymr_picture_grab(PageSession* session)
{
    return session->picture.grab.data();
}

// The export's 256 colours, 768 8-bit components.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glymr_export_colours(PageSession* session)
{
    return session->export_colours.data();
}

}  // extern "C"
