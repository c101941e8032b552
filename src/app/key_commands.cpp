/*
 * Turns one key code into a change of the view state, a palette switch on the display or a
 * snapshot file. The Viewer comes in as const, but its state is changed in place through it. Byte
 * steps move the cursor alone, while directory moves set image_index and cursor together, so after
 * byte steps the , and . keys carry on from the entry last chosen, not from the cursor.
 */
#include "app/key_commands.h"

#include "app/snapshot_name.h"
#include "palette/palettes.h"
#include "render/bmp.h"

namespace glymr {

namespace {

std::int32_t entry_or_zero(const ImageDirectory& directory, std::int32_t index)
{
    // With entries present, index must already lie in 0 to count - 1; it is not checked here.
    return directory.count == 0 ? 0 : directory.offsets[static_cast<std::size_t>(index)];
}

// Wraps at both ends: with 32 entries, -1 from index 0 gives 31, and +1 from 31 gives 0. In an
// empty directory a step back leaves index at -1, which go_to_entry turns into 0.
void step_image(const Viewer& viewer, std::int32_t direction)
{
    const std::int32_t count = viewer.directory.count;
    std::int32_t index = viewer.state.image_index + direction;
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    go_to_entry(index, viewer);
}

// Finds the present origin in the cycle and takes the pair after it, the last leading back to the
// first. An origin that matches none of the four stays as it is.
void next_origin(ViewState& state)
{
    struct Pair {
        std::int32_t x, y;
    };
    static constexpr Pair cycle[] = {{0, 0}, {160, 100}, {160, 0}, {0, 100}};
    for (std::size_t i = 0; i < 4; ++i) {
        if (cycle[i].x == state.origin_x && cycle[i].y == state.origin_y) {
            state.origin_x = cycle[(i + 1) % 4].x;
            state.origin_y = cycle[(i + 1) % 4].y;
            return;
        }
    }
}

void save_snapshot(const Viewer& viewer)
{
    ViewState& state = viewer.state;
    if (!pick_snapshot_name(state, snapshot_name_taken)) {
        // The name still carries the last number tried, so the message gives the base alone.
        const std::string base = snapshot_base_of(state.snapshot_name);
        viewer.console.say("No free snapshot name for " + base + ".\n");
        state.snapshot_note = "not saved: no free snapshot name for " + base;
        return;
    }
    // Before the first palette key of an unrecognised file the screen shows
    // the mode's default colours, so the snapshot keeps those.
    const Palette* current = viewer.display.current_palette();
    // The counter moved on when the name was picked, so a failed write uses up its number too.
    const bool saved = save_bmp(state.snapshot_name, viewer.screen, current ? *current : VGA_DEFAULT, viewer.console,
                                SaveMode::create_new) == 0;
    state.snapshot_note = (saved ? "saved " : "not saved: cannot write ") + state.snapshot_name;
}

void toggle(std::int32_t& flag)
{
    // Works only for flags that hold 0 or 1.
    flag = 1 - flag;
}

}  // namespace

void go_to_entry(std::int32_t index, const Viewer& viewer)
{
    ViewState& state = viewer.state;
    state.image_index = viewer.directory.count == 0 ? 0 : index;
    state.cursor = entry_or_zero(viewer.directory, state.image_index);
}

void apply_key(std::uint8_t code, const Viewer& viewer)
{
    ViewState& state = viewer.state;
    // Plain signed 32-bit steps: the cursor is never clamped.
    auto step = [&state](std::int32_t amount) {
        // Adding as unsigned makes an overflow wrap, where signed addition would be undefined:
        // 2147483647 plus 1 becomes -2147483648.
        state.cursor = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.cursor) +
                                                 static_cast<std::uint32_t>(amount));
    };
    switch (code) {
    case 8: state.cursor = 0; break;
    case 13: state.cursor = state.decode_end; break;
    case 32: toggle(state.clear_each_frame); break;
    case '+': step(100); break;
    case ',': step_image(viewer, -1); break;
    case '-': step(-1); break;
    case '.': step_image(viewer, +1); break;
    case '/':
        state.image_index = state.bookmark;
        state.cursor = entry_or_zero(viewer.directory, state.image_index);
        break;
    case '1': viewer.display.set_palette(WC1); break;
    case '2': viewer.display.set_palette(WC2); break;
    case '3': viewer.display.set_palette(WC3); break;
    case '4': viewer.display.set_palette(WC4); break;
    case '6': viewer.display.set_palette(ARM); break;
    case '7': viewer.display.set_palette(PRIV1); break;
    case '=': step(1); break;
    // Keeps the directory index, not the cursor, so / returns to the start of that entry even if
    // byte steps had moved away from it.
    case '?': state.bookmark = state.image_index; break;
    case '[': step(-4); break;
    case ']': step(4); break;
    case '_': step(-100); break;
    case 'c': next_origin(state); break;
    case 'f': toggle(state.show_frame); break;
    case 's': save_snapshot(viewer); break;
    case 't': toggle(state.show_overlay); break;
    case '{': step(-8); break;
    case '}': step(8); break;
    default: break;
    }
}

}  // namespace glymr
