#include "export/sheet_output.h"

#include "catalog/frames_json.h"
#include "catalog/picture_colours.h"
#include "catalog/picture_names.h"
#include "catalog/sheet_layout.h"
#include "export/contact_sheet.h"
#include "export/output_file.h"
#include "export/png_picture.h"

namespace glymr {

namespace {

SheetLook sheet_look(const WideColours& palette, const ExportOptions& options)
{
    SheetLook look;
    look.colours = choose_sheet_colours(palette);
    if (options.checkerboard) {
        look.undrawn = SheetUndrawn::checkerboard;
    } else if (options.background) {
        look.undrawn = SheetUndrawn::background;
        look.background = *options.background;
    }
    return look;
}

}  // namespace

int write_sheet_files(const std::string& file, const std::filesystem::path& folder, const FileImage& image,
                      const std::vector<ManifestRow>& pictures, const WideColours& palette,
                      const ExportOptions& options, const Console& errors, SheetFiles& written)
{
    const SheetLayout layout = lay_out_sheet(pictures);
    if (!layout.fits) {
        say_error(errors, file + ": a sheet of its " + std::to_string(pictures.size()) + " pictures would exceed " +
                              std::to_string(MAX_SHEET_PIXELS) + " pixels; no sheet written");
        return -1;
    }
    const SheetLook look = sheet_look(palette, options);
    const SpritePicture sheet = compose_sheet(image, pictures, layout, look);
    const SaveMode mode = options.force ? SaveMode::replace : SaveMode::create_new;
    const std::string name = sheet_name(file);
    // Chosen once, for the PNG and for its frame list.
    const Transparency transparency = choose_transparency(sheet);
    // The sheet holds many sprites, so it has no one origin to keep: its
    // frame list gives each cell's.
    const std::filesystem::path path = folder / name;
    if (report_output(path,
                      write_whole_png_file(path, sheet, transparency, palette, mode, output_folder_link(options)),
                      errors) != 0)
        return -1;
    written.picture = true;
    FrameList list = sheet_frames(pictures, layout, name, look.undrawn, options.delay.value_or(DEFAULT_DELAY));
    // The PNG writer goes to RGBA when no index is left for the undrawn pixels.
    list.rgba = transparency.needed && transparency.index < 0;
    if (write_export_file(folder / frames_json_name(name), frames_json(list), mode, errors,
                          output_folder_link(options)) != 0)
        return -1;
    written.list = true;
    return 0;
}

}  // namespace glymr
