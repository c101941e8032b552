/*
 * Runs the viewer a turn at a time: start_viewing opens the display and sets the first position,
 * then each key is applied to the shared ViewState and a frame is shown from the result. Stepping
 * by key and jumping with view_at end in the same drawing step, which composes into the screen
 * buffer, presents it and then builds the status line. Viewer holds references, so these functions
 * change the state and the screen through a const Viewer.
 */
#include "app/viewer.h"

#include "app/help_text.h"
#include "app/key_commands.h"
#include "app/snapshot_name.h"
#include "app/status_line.h"
#include "palette/palettes.h"
#include "render/digits.h"
#include "render/sprite.h"

namespace glymr {

void close_viewer(FileImage& image, Display& display)
{
    release_file_image(image);
    display.leave_graphics_mode();
}

void compose_frame(const Viewer& viewer)
{
    ViewState& state = viewer.state;
    if (state.clear_each_frame) clear_screen(viewer.screen);
    draw_sprite(viewer.image, state.cursor, state.origin_x, state.origin_y, state.show_frame != 0, viewer.screen,
                state.decode_end);
    // Chosen anew for each frame: in an image of 100 bytes, cursor 99 gives colour 15 and cursor
    // 100 gives 0.
    state.overlay_colour = state.cursor < viewer.image.size ? OVERLAY_COLOUR_INSIDE : OVERLAY_COLOUR_OUTSIDE;
    if (state.show_overlay) {
        draw_number(viewer.screen, 317, 195, state.cursor, state.overlay_colour);
        draw_number(viewer.screen, 317, 0, viewer.image.size, state.overlay_colour);
    }
}

namespace {

// Composes the frame for the current state and puts it on the screen, then
// says in the status line what it shows.
void show_next_frame(const Viewer& viewer)
{
    compose_frame(viewer);
    viewer.display.wait_vertical_retrace();
    viewer.display.present_screen(viewer.screen);
    const StatusLine status = status_line(viewer);
    viewer.display.show_status(status.text, status.note);
}

}  // namespace

std::uint8_t read_command(Display& display)
{
    display.wait_for_key();
    // Stays 0, and is returned as the command, if the wait ends with no key to read.
    std::uint8_t code = 0;
    while (display.key_available()) code = display.read_key();
    return code;
}

int start_viewing(const std::string& snapshot_base, const Viewer& viewer)
{
    ViewState& state = viewer.state;
    std::string why;
    // Tried before the state is touched, so a failure here leaves ViewState as it came in.
    if (viewer.display.enter_graphics_mode(why) != 0) {
        viewer.console.say("\nUnable to open the viewer window: " + why + "\n");
        release_file_image(viewer.image);
        return -1;
    }
    // The user's choice wins over the kind's palette; with neither, set_palette is not called at
    // all.
    if (viewer.start_palette != nullptr)
        viewer.display.set_palette(viewer.start_palette->palette);
    else if (const Palette* palette = palette_for_kind(viewer.kind))
        viewer.display.set_palette(*palette);

    state.cursor = viewer.directory.count == 0 ? 0 : viewer.directory.offsets[0];
    state.image_index = 0;
    state.bookmark = 0;
    state.snapshot_counter = 0;
    state.clear_each_frame = 1;
    state.show_overlay = 1;
    state.show_frame = 0;
    state.snapshot_name = initial_snapshot_name(snapshot_base);
    state.snapshot_note.clear();
    show_next_frame(viewer);
    return 0;
}

bool view_command(std::uint8_t command, const Viewer& viewer)
{
    // Handled ahead of apply_key and without drawing a frame, because closing releases the image
    // that a frame is drawn from.
    if (command == KEY_ESCAPE) {
        close_viewer(viewer.image, viewer.display);
        return true;
    }
    viewer.state.snapshot_note.clear();
    apply_key(command, viewer);
    show_next_frame(viewer);
    return false;
}

void view_at(std::int32_t index, std::int32_t cursor, const Viewer& viewer)
{
    viewer.state.snapshot_note.clear();
    // With 5 entries, 0 to 4 select an entry, while -1 or 5 falls through to the bare cursor.
    if (index >= 0 && index < viewer.directory.count)
        go_to_entry(index, viewer);
    else
        viewer.state.cursor = cursor;
    show_next_frame(viewer);
}

int view_loop(const std::string& snapshot_base, const Viewer& viewer)
{
    viewer.console.say(READY_TO_VIEW);
    // The key's value is dropped, so even Escape pressed here goes on to open the viewer.
    viewer.display.read_key();
    viewer.console.say(HAPPY_HUNTING);
    if (start_viewing(snapshot_base, viewer) != 0) return -1;
    while (!view_command(read_command(viewer.display), viewer)) {
    }
    return 0;
}

}  // namespace glymr
