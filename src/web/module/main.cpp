// The WebAssembly module of the web page: the functions its script calls.
// The script keeps the session pointer that glymr_open gives and hands it
// back to every other call; strings and pictures stay inside the session
// until its next call.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <limits>
#include <string>

#include "display/web_keys.h"
#include "catalog/manifest.h"
#include "web/page_session.h"

using glymr::PageSession;

namespace {

// The text handed to the script; it copies it out before its next call.
const char* hand_over(PageSession* session, std::string text)
{
    session->text = std::move(text);
    return session->text.c_str();
}

}  // namespace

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

// One key-down event by its `key` and `code` names and the modifiers held.
// -1 for a key the viewer does not take (the browser may have it), 1 once
// the viewer has closed, 0 while it goes on.
EMSCRIPTEN_KEEPALIVE int glymr_key(PageSession* session, const char* key, const char* code, int shift, int ctrl,
                                   int alt)
{
    const auto keystroke = glymr::web_keystroke(key, code, {shift != 0, ctrl != 0, alt != 0});
    if (!keystroke) return -1;
    return glymr::page_key(*session, *keystroke) ? 1 : 0;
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

// The 256 colours of that palette as the screen shows them, 0xAARRGGBB.
EMSCRIPTEN_KEEPALIVE const glymr::PackedColour* glymr_colours(PageSession* session)
{
    session->colours = glymr::dac_colours(session->display.shown_palette());
    return session->colours.data();
}

// Makes the palette `text` names current: a built-in name (WC1 ... PRIV1,
// VGA) or the path of a palette file. Empty, or what is wrong.
EMSCRIPTEN_KEEPALIVE const char* glymr_choose_palette(PageSession* session, const char* text)
{
    return hand_over(session, glymr::choose_page_palette(*session, text));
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

EMSCRIPTEN_KEEPALIVE int glymr_plan_export(PageSession* session, int scan)
{
    return static_cast<int>(glymr::plan_page_export(*session, scan != 0));
}

EMSCRIPTEN_KEEPALIVE const char* glymr_manifest_json(PageSession* session)
{
    return hand_over(session, glymr::manifest_json(session->exported));
}

EMSCRIPTEN_KEEPALIVE const char* glymr_manifest_csv(PageSession* session)
{
    return hand_over(session, glymr::manifest_csv(session->exported));
}

// Picture `index` of the plan, width x height x 4 bytes of RGBA.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* glymr_export_picture(PageSession* session, int index)
{
    return glymr::paint_page_picture(*session, static_cast<std::size_t>(index)).data();
}

}  // extern "C"
