/*
 * Settles on one palette for the pictures: a given option goes straight to `choose_palette`,
 * otherwise the rows must agree on a single name, which is then looked up among the built-in
 * palettes.
 */
#include "import/import_palette.h"

#include "palette/palettes.h"
#include "system/shown_name.h"

namespace glymr {

std::string choose_picture_palette(const std::string& option, const std::vector<ManifestEntry>& entries,
                                   FormatKind kind, FileSystem& fs, PaletteChoice& chosen)
{
    if (!option.empty()) return choose_palette(option, fs, chosen);
    std::string named;
    for (const ManifestEntry& entry : entries) {
        // Rows that name no palette neither set the choice nor contradict it; only a second,
        // different name is refused.
        if (entry.palette.empty() || entry.palette == named) continue;
        if (!named.empty())
            return "the manifest names the palettes " + shown_name(named) + " and " + shown_name(entry.palette) +
                   "; choose one with --palette";
        named = entry.palette;
    }
    if (named.empty()) {
        // With no name to go by, a kind that has no palette of its own falls back to VGA_DEFAULT.
        const Palette* of_kind = palette_for_kind(kind);
        const Palette& palette = of_kind != nullptr ? *of_kind : VGA_DEFAULT;
        chosen = built_in_palette(palette_name(palette), palette);
        return "";
    }
    const Palette* built_in = palette_named(named);
    if (built_in == nullptr)
        return "the pictures were exported in the palette " + shown_name(named) + "; name that palette with --palette";
    chosen = built_in_palette(named, *built_in);
    return "";
}

}  // namespace glymr
