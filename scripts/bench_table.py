#!/usr/bin/env python3
"""The table of scripts/bench.sh, from the measurements it left in one
folder per run of the table:

    bench_table.py PROCESSOR CORES PINNING LOAD RUN_FOLDER [RUN_FOLDER...]

Each folder holds measured.txt, lines of "measured ROUND NAME VALUE" (a
time in seconds, a size in bytes or a share of a processor in per cent),
"failed NAME: WHY" and "shared PROGRAM SECONDS OTHERS STEAL" (how long a
pinned benchmark program ran, and how many seconds of its two cores' time
other processes and the hypervisor took meanwhile), and sample_bytes. A name
measured more than once in a round has the mean of those values for the
round. A figure and its limit measured in the same round make one ratio; a
row shows the median of its rounds' ratios and their spread, the middle
half of them. A row is met when the whole
spread is within its target, missed when the whole spread is beyond it,
and unsteady when the spread reaches over it. With more than one folder,
every table is printed, then each row's range of medians and its results.
"""
import statistics
import sys
from pathlib import Path

MIB = 1024 * 1024


class Run:
    """The measurements of one run of the table: values[name][round], the mean of what was measured."""

    def __init__(self, folder):
        self.failures = {}
        self.shared = []
        measured = {}
        for line in (folder / "measured.txt").read_text().splitlines():
            kind, _, rest = line.partition(" ")
            if kind == "measured":
                parts = rest.split()
                if len(parts) == 3:
                    measured.setdefault(parts[1], {}).setdefault(int(parts[0]), []).append(float(parts[2]))
            elif kind == "shared":
                parts = rest.split()
                if len(parts) == 4:
                    self.shared.append(tuple(float(part) for part in parts[1:]))
            elif kind == "failed":
                name, _, why = rest.partition(": ")
                self.failures.setdefault(name, why)
        self.values = {name: {r: statistics.fmean(values) for r, values in rounds.items()}
                       for name, rounds in measured.items()}
        self.sample_bytes = float((folder / "sample_bytes").read_text().split()[0])

    def paired(self, *names):
        """The rounds in which every one of `names` was measured, each a tuple of their values."""
        rounds = set.intersection(*(set(self.values.get(name, {})) for name in names))
        return [tuple(self.values[name][r] for name in names) for r in sorted(rounds)]

    def why_not(self, *names):
        for name in names:
            if name in self.failures:
                return f"{name}: {self.failures[name]}"
        return "never measured"


def quartiles(values):
    """The median and the middle half's ends."""
    if len(values) == 1:
        return values[0], values[0], values[0]
    q1, median, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return median, q1, q3


def seconds(value):
    for unit, size in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if value >= size:
            return f"{value / size:.3g} {unit}"
    return f"{value:.3g} s"


def judged(low, high, target, strictly=False):
    """met, missed or unsteady, for a spread from `low` to `high` against an upper target."""
    if target is None:
        return "-"
    within = (lambda v: v < target) if strictly else (lambda v: v <= target)
    if within(high):
        return "met"
    if not within(low):
        return "missed"
    return "unsteady"


class Row:
    """One line of the table; `median` is the figure the range of a repeat is taken of."""

    def __init__(self, figure, cells, median=None, result="-"):
        self.figure = figure
        self.cells = cells
        self.median = median
        self.result = result


def ratio_row(run, figure, name, limit_label, limit, target, others=(), show=seconds):
    """A figure against its limit, round by round; `others` are (label, name)
    pairs whose ratios go in the information column."""
    pairs = run.paired(name, limit)
    if not pairs:
        return Row(figure, ["not measured", limit_label, "-", "-", "-", target_text(target), "-",
                            run.why_not(name, limit)])
    ratios = [a / b for a, b in pairs]
    median, q1, q3 = quartiles(ratios)
    information = []
    for label, other in others:
        other_pairs = run.paired(name, other)
        if other_pairs:
            information.append(f"{statistics.median(a / b for a, b in other_pairs):.2f}x {label}")
    return Row(figure, [show(statistics.median(a for a, _ in pairs)), limit_label,
                        show(statistics.median(b for _, b in pairs)), f"{median:.2f}x",
                        f"{q1:.2f}-{q3:.2f}x ({len(ratios)})", target_text(target), judged(q1, q3, target),
                        ", ".join(information) or "-"], median, judged(q1, q3, target))


def target_text(target):
    return f"<= {target}x" if target is not None else "-"


def peak_memory_row(run, figure, label, target):
    """The viewer's peak memory over the minimal program's that renders
    through the same render-target texture, plus the file it loads."""
    viewer, minimal = f"peak_viewer_{label}", f"peak_minimal_{label}"
    pairs = run.paired(viewer, minimal)
    limit_label = "minimal SDL program, same render target, + file"
    if not pairs:
        return Row(figure, ["not measured", limit_label, "-", "-", "-", f"<= +{target} MiB", "-",
                            run.why_not(viewer, minimal)])
    extra = [(v - m - run.sample_bytes) / MIB for v, m in pairs]
    median, q1, q3 = quartiles(extra)
    return Row(figure, [f"{statistics.median(v for v, _ in pairs) / MIB:.1f} MiB", limit_label,
                        f"{(statistics.median(m for _, m in pairs) + run.sample_bytes) / MIB:.1f} MiB",
                        f"{median:+.2f} MiB", f"{q1:+.2f} to {q3:+.2f} MiB ({len(extra)})", f"<= +{target} MiB",
                        judged(q1, q3, target), "-"], median, judged(q1, q3, target))


def spread_row(run, figure, name, limit_label="-"):
    """A figure with no limit beside it, each round one sample of it: the
    median of the samples and their middle half."""
    samples = list(run.values.get(name, {}).values())
    if not samples:
        return Row(figure, ["not measured", limit_label, "-", "-", "-", "-", "-", run.why_not(name)])
    median, q1, q3 = quartiles(samples)
    return Row(figure, [seconds(median), limit_label, "-", "-", f"{seconds(q1)} to {seconds(q3)} ({len(samples)})", "-",
                        "-", f"90 % within {seconds(statistics.quantiles(samples, n=10)[-1])}"])


def idle_row(run):
    figure = "CPU while idle 10 s waiting for a key"
    values = list(run.values.get("idle_viewer", {}).values())
    if not values:
        return Row(figure, ["not measured", "-", "-", "-", "-", "< 1 %", "-", run.why_not("idle_viewer")])
    idle = values[0]
    return Row(figure, [f"{idle:.2f} %", "-", "-", "-", "-", "< 1 %", judged(idle, idle, 1, strictly=True), "-"],
               idle, judged(idle, idle, 1, strictly=True))


def hostile_rows(run):
    """The whole program on the hostile files against the same program on a
    sample of the same size; start-up must grow at most 5x from 512 KiB to
    2 MiB (four times the bytes)."""
    rows = []
    for label, hostile, sample, sample_name in (
            ("chunks sharing one chain", "CHAIN_{}.IFF", "CHUNKS_{}.IFF", "CHUNKS.IFF"),
            ("entries sharing one sub-file", "SHARED_{}.WC1", "FIGHTER_{}.WC1", "FIGHTER.WC1")):
        for size, shown in (("512K", "512 KiB"), ("2048K", "2 MiB")):
            rows.append(ratio_row(run, f"start to first frame, {shown} of {label}", "start_" + hostile.format(size),
                                  f"glymr on {sample_name} brought to {shown}", "start_" + sample.format(size), None))
        rows.append(ratio_row(run, f"start-up growth 512 KiB to 2 MiB, {label}", "start_" + hostile.format("2048K"),
                              "the same at 512 KiB", "start_" + hostile.format("512K"), 5))
    rows.append(ratio_row(run, "glymr-export --scan, 1 MiB of rows right from every start", "scan_ROWS_1024K.DAT",
                          "the same on FIGHTER.WC1 brought to 1 MiB", "scan_FIGHTER_1024K.WC1", None))
    return rows


def table(run):
    memcpy_64000 = ("memcpy 64000 B", "BM_memcpy_64000")
    lz4_hc_9 = ("LZ4 HC 9", "BM_lz4_scene/level:9")
    first_export = "BM_export_first_1600_sprites_png/real_time"
    libpng = "BM_libpng_1600_pictures/real_time"
    return [
        ratio_row(run, "load_file_image, 64 MiB file", "BM_load_file_image/real_time",
                  "read(2) into fresh storage", "BM_read_64MiB/real_time", 1.1),
        ratio_row(run, "build_image_directory, 16 MiB IFF, ten tags", "BM_directory_iff_16MiB",
                  "Hyperscan, ten literals, block mode", "BM_hyperscan_iff_16MiB", 0.5),
        ratio_row(run, "build_image_directory, 16 MiB IFF, ten tags", "BM_directory_iff_16MiB",
                  "one memchr pass", "BM_memchr_iff_16MiB", 12),
        ratio_row(run, "build_image_directory, WC file, 1600 sprites", "BM_directory_wc_1600",
                  "one memchr pass", "BM_memchr_wc_1600", 2),
        ratio_row(run, "draw_sprite, full screen, no box or frame", "BM_draw_scene_sprite/frame:0",
                  "LZ4_decompress_safe, default level", "BM_lz4_scene/level:0", 1.0, [lz4_hc_9, memcpy_64000]),
        ratio_row(run, "draw_sprite, full screen, box and frame", "BM_draw_scene_sprite/frame:1",
                  "LZ4_decompress_safe, default level", "BM_lz4_scene/level:0", 1.0, [lz4_hc_9, memcpy_64000]),
        ratio_row(run, "both numbers of the overlay", "BM_draw_overlay", "memcpy of 64000 bytes", "BM_memcpy_64000",
                  0.1),
        ratio_row(run, "one frame through the palette", "BM_convert_picture", "SDL_BlitSurface INDEX8 to ARGB8888",
                  "BM_sdl_blit_index8", 0.8, [("memcpy 256000 B", "BM_memcpy_256000")]),
        ratio_row(run, "one frame of the web page, headless Chromium", "page_frame",
                  "the same page session built natively, plain conversion", "native_page_frame", 2,
                  [("native on its widest conversion", "native_page_frame_widest")]),
        spread_row(run, "a key on the page to its frame rendered, headless Chromium", "page_key_to_frame",
                   "one key at a time, through DevTools"),
        spread_row(run, "the key's event to the end of the page's handler", "page_key_handled"),
        ratio_row(run, "the page's export in headless Chromium, 1500 sprites of 200 x 200, to its zip (median of 7)",
                  "web_export_page", "glymr-export of the same file", "web_export_native", 2),
        ratio_row(run, "save_bmp to a file", "BM_save_bmp/real_time", "write(2) of 65078 bytes",
                  "BM_write_65078/real_time", 1.5),
        ratio_row(run, "glymr-export, first export of 1600 PNG pictures", first_export,
                  "libpng encoding and writing the same pictures", libpng, 1.3),
        ratio_row(run, "glymr-export --force over its earlier export", "BM_export_again_1600_sprites_png/real_time",
                  "glymr-export, first export of the same file", first_export, None, [("libpng", libpng)]),
        ratio_row(run, "glymr-import, 1600 PNG pictures, every sprite grown",
                  "BM_import_1600_sprites_all_grown/real_time", "glymr-export, first export of the same file",
                  first_export, 1.0),
        ratio_row(run, "glymr-import, 1600 pictures in every format read",
                  "BM_import_1600_sprites_every_format/real_time", "glymr-export, first export of the same file",
                  first_export, 1.0),
        ratio_row(run, "glymr-export --sheet, 1600 sprites: pictures and sheet",
                  "BM_export_first_1600_sprites_sheet/real_time", "glymr-export, first export of the same file",
                  first_export, 2.0),
        ratio_row(run, "glymr-export --gif, 1600 sprites: pictures and GIF",
                  "BM_export_first_1600_sprites_gif/real_time", "glymr-export, first export of the same file",
                  first_export, 2.0),
        ratio_row(run, "start to first frame under Xvfb", "start_viewer", "minimal SDL program", "start_minimal", 1.2),
        *hostile_rows(run),
        peak_memory_row(run, "peak memory, FIGHTER.WC1, 1280x1024 screen", "1280x1024", 1),
        peak_memory_row(run, "peak memory, FIGHTER.WC1, 2560x1440 fullscreen", "fullscreen_2560x1440", 1),
        idle_row(run),
    ]


def sharing(run):
    """What else the pinned cores did while the benchmark programs ran."""
    if not run.shared:
        return None
    seconds = sum(s for s, _, _ in run.shared)
    others = sum(o for _, o, _ in run.shared)
    steal = sum(t for _, _, t in run.shared)
    return (f"While the benchmark programs ran ({seconds:.0f} s), other processes took "
            f"{100 * others / (2 * seconds):.0f} % of the two pinned cores' time, the hypervisor "
            f"{100 * steal / (2 * seconds):.1f} %.")


def print_markdown(header, lines):
    widths = [max(len(str(line[i])) for line in lines + [header]) for i in range(len(header))]
    show = lambda line: "| " + " | ".join(str(cell).ljust(width) for cell, width in zip(line, widths)) + " |"
    print(show(header))
    print("|" + "|".join("-" * (width + 2) for width in widths) + "|")
    for line in lines:
        print(show(line))


def main():
    processor, cores, pinning, load = sys.argv[1:5]
    runs = [Run(Path(folder)) for folder in sys.argv[5:]]
    tables = [table(run) for run in runs]
    print(f"{processor}, {cores} cores; {pinning}; {load}.")
    print("Times are CPU time of the thread at work, wall-clock time for the rows that read or write files")
    print("(BM_.../real_time) and for the whole programs; spread: the middle half of the rounds' ratios (number of")
    print("rounds); a spread that reaches over the target is unsteady.")
    header = ("figure", "measured", "limit", "limit measured", "ratio", "spread", "target", "result",
              "other ratios (information)")
    for number, rows in enumerate(tables, 1):
        print()
        if len(tables) > 1:
            print(f"Table {number} of {len(tables)}:")
            print()
        if sharing(runs[number - 1]):
            print(sharing(runs[number - 1]))
            print()
        print_markdown(header, [[row.figure, *row.cells] for row in rows])
    if len(tables) > 1:
        print()
        print(f"Each row over the {len(tables)} tables:")
        print()
        lines = []
        for k, row in enumerate(tables[0]):
            medians = [rows[k].median for rows in tables if rows[k].median is not None]
            results = [rows[k].result for rows in tables]
            span = f"{min(medians):.2f} to {max(medians):.2f}" if medians else "-"
            lines.append([row.figure, row.cells[1], span, " ".join(results),
                          "same" if len(set(results)) == 1 else "differs"])
        print_markdown(("figure", "limit", "range of the medians", "results", "results agree"), lines)


if __name__ == "__main__":
    main()
