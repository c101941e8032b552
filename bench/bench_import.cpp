// What importing a whole file costs against exporting it: the 1600 sprites
// of the export benchmark's file, every one edited (a row added at the
// bottom, so that every record grows and the table is rebuilt), put back:
// all of them as PNG, and in turn in every format read, saved by Pillow and
// netpbm (QOI and XCF, which neither writes, by the script itself).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "bench_ships.h"
#include "palette/palettes.h"
#include "export/export_run.h"
#include "export/png_picture.h"
#include "catalog/manifest.h"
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

// Saves the edited pictures of the folder in its argument in turn as each
// format; those without alpha flattened onto #FE01FD, a colour no palette
// of the games holds.
const char* const EVERY_FORMAT = R"(
import struct, subprocess, sys
from pathlib import Path
from PIL import Image
KEY = (0xFE, 0x01, 0xFD, 255)
def flat(p):
    f = Image.new('RGBA', p.size, KEY)
    f.alpha_composite(p.convert('RGBA'))
    return f.convert('RGB')
def qoi(p, to):
    rgba = p.convert('RGBA')
    out = b'qoif' + struct.pack('>IIBB', rgba.width, rgba.height, 4, 0)
    out += b''.join(b'\xff' + bytes(px) for px in rgba.getdata())
    to.write_bytes(out + b'\0' * 7 + b'\1')
def xcf(p, to):
    rgba = p.convert('RGBA'); w, h = rgba.size; px = rgba.load()
    out = bytearray(b'gimp xcf file\0' + struct.pack('>IIIII', w, h, 0, 17, 1) + b'\1' + struct.pack('>II', 0, 0))
    def here(at): out[at:at + 4] = struct.pack('>I', len(out))
    layer = len(out); out += struct.pack('>III', 0, 0, 0); here(layer)
    out += struct.pack('>IIII', w, h, 1, 2) + b'a\0' + struct.pack('>9I', 8, 4, 1, 15, 8, 0, 0, 0, 0)
    hierarchy = len(out); out += struct.pack('>II', 0, 0); here(hierarchy)
    out += struct.pack('>III', w, h, 4); level = len(out); out += struct.pack('>II', 0, 0); here(level)
    out += struct.pack('>II', w, h); tiles = len(out); count = ((w + 63) // 64) * ((h + 63) // 64)
    out += b'\0' * 4 * (count + 1); tile = 0
    for ty in range(0, h, 64):
        for tx in range(0, w, 64):
            here(tiles + 4 * tile); tile += 1; tw, th = min(64, w - tx), min(64, h - ty)
            for c in range(4):
                out += struct.pack('>BH', 128, tw * th)
                out += bytes(px[x, y][c] for y in range(ty, ty + th) for x in range(tx, tx + tw))
    to.write_bytes(bytes(out) + b'\0' * 6 * 64 * 64)
def lbm(p, to):
    ppm = to.with_suffix('.ppm'); flat(p).save(ppm)
    with open(to, 'wb') as out: subprocess.run(['ppmtoilbm', str(ppm)], stdout=out, stderr=subprocess.DEVNULL, check=True)
    ppm.unlink()
SAVE = [None, lambda p, t: flat(p).save(t), lambda p, t: p.save(t), lambda p, t: flat(p).save(t), lbm,
        lambda p, t: p.convert('RGBA').save(t), qoi, lambda p, t: p.convert('RGBA').save(t, lossless=True), xcf]
SUFFIX = ['png', 'bmp', 'gif', 'pcx', 'lbm', 'tga', 'qoi', 'webp', 'xcf']
for i, path in enumerate(sorted(Path(sys.argv[1]).glob('SHIPS_*.png'))):
    if SAVE[i % 9]:
        SAVE[i % 9](Image.open(path), path.with_suffix('.' + SUFFIX[i % 9]))
        path.unlink()
)";

struct EditedExport {
    bench::ShipFile file;
    std::filesystem::path pictures = file.folder / "pictures";
    std::string dry_run;  // what the importer says it would do
    std::vector<std::string> options;
    // The export's manifests, which each import replaces with its own.
    std::vector<std::pair<std::filesystem::path, std::string>> manifests;

    explicit EditedExport(bool every_format) : file(every_format ? "import-formats" : "import")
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
        if (every_format) {
            const std::filesystem::path script = file.folder / "every_format.py";
            std::ofstream(script) << EVERY_FORMAT;
            if (std::system(("/usr/bin/python3 " + script.string() + " " + pictures.string()).c_str()) != 0)
                dry_run = "the pictures could not be saved in every format";
            options = {"--transparent", "#FE01FD"};
        }
        for (const std::string_view name : {MANIFEST_JSON, MANIFEST_CSV}) {
            std::ostringstream text;
            text << std::ifstream(pictures / name).rdbuf();
            manifests.emplace_back(pictures / name, text.str());
        }
        std::vector<std::string> args{file.path.string(), pictures.string(), "--dry-run"};
        args.insert(args.end(), options.begin(), options.end());
        std::ostringstream said, refused;
        run_import(args, ImportStreams{said, refused}, fs);
        // The summary, after any error (every picture gets a warning: its canvas grew).
        std::istringstream lines(refused.str());
        for (std::string line; std::getline(lines, line);)
            if (line.find("warning: ") == std::string::npos) dry_run += line + "\n";
        dry_run += said.str().substr(said.str().rfind('\n', said.str().size() - 2) + 1);
    }
};

// `expected` is what the dry run must have said of the pictures.
void import_run(benchmark::State& state, const EditedExport& edited, const std::string& expected)
{
    if (edited.dry_run.find(expected) == std::string::npos)
        state.SkipWithError(("not every picture is read as edited: " + edited.dry_run).c_str());
    std::vector<std::string> args{edited.file.path.string(), edited.pictures.string(), "--out",
                                  (edited.file.folder / "NEW.SHP").string(), "--force", "--quiet"};
    args.insert(args.end(), edited.options.begin(), edited.options.end());
    std::ostringstream out, err;
    PosixFileSystem fs;
    for (auto _ : state) {
        // Each import starts from the export, not from the manifests the one
        // before rewrote for the file it wrote.
        state.PauseTiming();
        for (const auto& [path, text] : edited.manifests) std::ofstream(path) << text;
        state.ResumeTiming();
        if (run_import(args, ImportStreams{out, err}, fs) != IMPORT_WRITTEN) state.SkipWithError(err.str().c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(edited.file.offsets.size()));
}

void BM_import_1600_sprites_all_grown(benchmark::State& state)
{
    static const EditedExport edited(false);
    import_run(state, edited, "1600 of 1600 pictures changed (0 in place, 1600 with their table rebuilt)");
}
BENCHMARK(BM_import_1600_sprites_all_grown)->Unit(benchmark::kMillisecond)->UseRealTime();

// One picture in nine of each format read, PNG among them.
void BM_import_1600_sprites_every_format(benchmark::State& state)
{
    static const EditedExport edited(true);
    // Matched by colour, a record may take other indices of the same colours
    // and come out no longer.
    import_run(state, edited, "1600 of 1600 pictures changed");
}
BENCHMARK(BM_import_1600_sprites_every_format)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace glymr
