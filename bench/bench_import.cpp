// What importing a whole file costs against exporting it: the 1600 sprites
// of the export benchmark's file, every one edited (a row added at the
// bottom, so that every record grows and the table is rebuilt), put back.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench_ships.h"
#include "palette/palettes.h"
#include "export/export_run.h"
#include "export/png_picture.h"
#include "catalog/sprite_picture.h"
#include "import/import_run.h"

namespace glymr {
namespace {

// One more row below the picture, drawn in one colour across.
SpritePicture with_a_row_added(const SpritePicture& picture)
{
    SpritePicture taller = picture;
    taller.height += 1;
    taller.pixels.resize(taller.pixels.size() + static_cast<std::size_t>(picture.width), 20);
    taller.drawn.resize(taller.drawn.size() + static_cast<std::size_t>(picture.width), 1);
    return taller;
}

struct EditedExport {
    bench::ShipFile file{"import"};
    std::filesystem::path pictures = file.folder / "pictures";
    std::string dry_run;  // what the importer says it would do

    EditedExport()
    {
        std::ostringstream out, err;
        PosixFileSystem fs;
        run_export({file.path.string(), "--out", pictures.string(), "--quiet"}, ExportStreams{out, err}, fs);
        const WideColours colours = widen_palette(*palette_for_kind(KIND_SHP));
        const Console errors{err};
        for (std::size_t i = 0; i < file.offsets.size(); ++i) {
            const SpriteLayout layout = measure_sprite(file.image, file.offsets[i]);
            char name[32];
            std::snprintf(name, sizeof name, "SHIPS_%04zu.png", i);
            write_png_picture(pictures / name, with_a_row_added(paint_sprite(file.image, file.offsets[i], layout)),
                              colours, 1, std::nullopt, SaveMode::replace, errors);
        }
        std::ostringstream said;
        run_import({file.path.string(), pictures.string(), "--dry-run"}, ImportStreams{said, err}, fs);
        dry_run = said.str();
    }
};

void BM_import_1600_sprites_all_grown(benchmark::State& state)
{
    static const EditedExport edited;
    if (edited.dry_run.find("1600 of 1600 pictures changed (0 in place, 1600 with their table rebuilt)") ==
        std::string::npos)
        state.SkipWithError(("not every sprite grows: " + edited.dry_run).c_str());
    const std::vector<std::string> args{edited.file.path.string(), edited.pictures.string(), "--out",
                                        (edited.file.folder / "NEW.SHP").string(), "--force", "--quiet"};
    std::ostringstream out, err;
    PosixFileSystem fs;
    for (auto _ : state)
        if (run_import(args, ImportStreams{out, err}, fs) != IMPORT_WRITTEN) state.SkipWithError(err.str().c_str());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(edited.file.offsets.size()));
}
BENCHMARK(BM_import_1600_sprites_all_grown)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace glymr
