#include "app/status_line.h"

#include <cstdio>
#include <cstdlib>

#include "palette/palettes.h"

namespace glymr {
namespace {

// "sprite 4/32" when the cursor stands on a directory entry, counted from 1;
// the entry last chosen through the directory goes first, since the same
// offset can stand in the directory more than once.
std::string directory_place(const ImageDirectory& directory, const ViewState& state)
{
    const auto sprite = [&](std::int32_t index) {
        return "sprite " + std::to_string(index + 1) + "/" + std::to_string(directory.count);
    };
    if (directory.count == 0) return "not a directory offset";
    if (directory.offsets[static_cast<std::size_t>(state.image_index)] == state.cursor) return sprite(state.image_index);
    for (std::int32_t index = 0; index < directory.count; ++index)
        if (directory.offsets[static_cast<std::size_t>(index)] == state.cursor) return sprite(index);
    return "not a directory offset";
}

// "offset 1234 (0x4D2)", and where the file is not.
std::string cursor_place(std::int32_t cursor, std::int32_t size)
{
    const long long value = cursor;
    char hex[24];
    std::snprintf(hex, sizeof hex, "%s0x%llX", value < 0 ? "-" : "", std::llabs(value));
    std::string place = "offset " + std::to_string(value) + " (" + hex + ")";
    if (cursor < 0) place += ", before the start of the file";
    if (cursor >= size) place += ", past the end of the file";
    return place;
}

const char* origin_label(const ViewState& state)
{
    if (state.origin_y == 0) return state.origin_x == 0 ? "top left" : "top centre";
    return state.origin_x == 0 ? "middle left" : "centre";
}

}  // namespace

std::string palette_label(const Viewer& viewer)
{
    const Palette* current = viewer.display.current_palette();
    if (current == nullptr) return "VGA";
    if (viewer.start_palette != nullptr && current == &viewer.start_palette->palette) return viewer.start_palette->name;
    return std::string(palette_name(*current));
}

StatusLine status_line(const Viewer& viewer)
{
    const ViewState& state = viewer.state;
    StatusLine line;
    line.text = viewer.typed_name + " | " + directory_place(viewer.directory, state) + " | " +
                cursor_place(state.cursor, viewer.image.size) + " | palette " +
                palette_label(viewer) + " | origin " + origin_label(state);
    line.note = state.snapshot_note;
    return line;
}

}  // namespace glymr
