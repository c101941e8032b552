#!/usr/bin/env bash
# Measures what the viewer costs against the program a user would pick for
# the same work, or the physical limit where there is none, in one run, and
# prints one table: the figure, the limit measured beside it, their ratio,
# the target, whether it is met, and other ratios for information. Installs
# what is missing and builds into build-bench/ (Release) first.
#   scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh bench

build=build-bench
echo "bench: configuring $build (Release, with the benchmarks)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLYMR_BENCH=ON >/dev/null
echo "bench: compiling"
cmake --build "$build" -j "$(nproc)" --target glymr glymr-export glymr_samples glymr_bench_data glymr_bench_render \
  glymr_bench_display glymr_bench_export glymr_minimal_sdl glymr_window_probe glymr_hostile_bench_files >/dev/null

results=$(mktemp -d)
xvfb_pids=()
cleanup() {
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$results"
}
trap cleanup EXIT

# The Google Benchmark programs run on the last two cores when there are
# more, so that each figure and its limit share the same two.
cores=$(nproc)
pinned=()
if [ "$cores" -gt 2 ]; then
  pinned=(taskset -c "$((cores - 2)),$((cores - 1))")
  pinning="Google Benchmark programs pinned to cores $((cores - 2)) and $((cores - 1)) with taskset"
else
  pinning="not pinned"
fi
processor=$(lscpu | awk -F: '/^Model name/ { sub(/^ +/, "", $2); print $2; exit }')

# Each benchmark five times; the table takes the medians.
run_benchmarks() {
  local name=$1 filter=$2
  echo "bench: running $name"
  "${pinned[@]}" "$build/bench/$name" --benchmark_filter="$filter" --benchmark_repetitions=5 \
    --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true --benchmark_format=json \
    >"$results/$name.json" 2>/dev/null
}
run_benchmarks glymr_bench_data '.'
run_benchmarks glymr_bench_render 'memcpy_64000|scene|lz4|overlay|save_bmp|write_65078'
run_benchmarks glymr_bench_display '.'
run_benchmarks glymr_bench_export 'export_1600_sprites_png|import_1600'

# A private X server with a screen of the given size; DISPLAY names it.
start_xvfb() {
  local screen=$1 number_file=$results/display_$1
  echo "bench: starting Xvfb ($screen)"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$number_file" 2>/dev/null &
  xvfb_pids+=($!)
  # Xvfb writes the number of the display it chose once it takes connections.
  for _ in $(seq 100); do
    if [ -s "$number_file" ]; then break; fi
    sleep 0.1
  done
  if [ ! -s "$number_file" ]; then
    echo "bench: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$(cat "$number_file")"
}
probe=$build/bench/glymr_window_probe
minimal=$build/bench/glymr_minimal_sdl
sample=$build/samples/FIGHTER.WC1

# Peak memory of each program, three runs of each in turn, on the display
# started last; `label` names the files.
peak_memory() {
  local label=$1
  echo "bench: peak memory ($label)"
  for _ in 1 2 3; do
    "$probe" -- /usr/bin/time -f %M -a -o "$results/peak_minimal_$label" "$minimal" --through-target >/dev/null
    "$probe" -- /usr/bin/time -f %M -a -o "$results/peak_viewer_$label" "$build/glymr" "$sample" >/dev/null
  done
}

# One run of a program fullscreen on the screen of `size`, its peak memory
# appended to `file`: `key`, unless empty, is typed into its window (class
# `class`) once it shows, again every half second while the window does not
# cover the screen (SDL may make its window again before it draws), and the
# window must come to cover the screen before the probe closes it.
window_size() {
  xdotool getwindowgeometry --shell "$1" 2>/dev/null |
    awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }'
}
run_fullscreen() {
  local file=$1 size=$2 class=$3 key=$4
  shift 4
  "$probe" --idle 2 -- /usr/bin/time -f %M -a -o "$file" "$@" >"$results/probed" &
  local probing=$! window covered= look
  for look in $(seq 30); do
    sleep 0.1
    window=$(xdotool search --onlyvisible --classname "^$class\$" 2>/dev/null | head -1) || true
    if [ -z "$window" ]; then continue; fi
    covered=$(window_size "$window")
    if [ "$covered" = "$size" ]; then break; fi
    if [ -n "$key" ] && [ $((look % 5)) -eq 1 ]; then
      xdotool windowfocus --sync "$window" key --clearmodifiers "$key" 2>/dev/null || true
    fi
  done
  wait "$probing"
  if ! grep -qx 'exit_status 0' "$results/probed"; then
    echo "bench: $* failed fullscreen: $(cat "$results/probed")" >&2
    exit 1
  fi
  if [ "$covered" != "$size" ]; then
    echo "bench: the window of $1 did not cover the screen ($covered, not $size)" >&2
    exit 1
  fi
}

# Peak memory fullscreen, three runs of each in turn: both programs open
# their window at the usual size and then cover the screen, the viewer on
# Alt+Enter.
peak_memory_fullscreen() {
  local label=$1 size=$2
  echo "bench: peak memory fullscreen ($label)"
  for _ in 1 2 3; do
    run_fullscreen "$results/peak_minimal_$label" "$size" glymr_minimal_sdl "" \
      "$minimal" --through-target --cover-display
    run_fullscreen "$results/peak_viewer_$label" "$size" glymr alt+Return "$build/glymr" "$sample"
  done
}

# The whole program on a screen of the usual default size, where the window
# opens at 1280x960 and the sharp scaling enlarges into 1280x800.
start_xvfb 1280x1024
first_frame() { "$probe" -- "$@" | awk '/^first_frame_ms/ { print $2 }'; }
echo "bench: start to first frame, 7 runs of each program in turn"
for _ in 1 2 3 4 5 6 7; do
  first_frame "$minimal" >>"$results/start_minimal"
  first_frame "$build/glymr" "$sample" >>"$results/start_viewer"
done
peak_memory 1280x1024

# Files whose tables or rows point back into themselves, each against the
# same program on a sample brought to the same size with bytes no walk reads:
# the viewer to its first frame, and glymr-export --scan from start to end.
files=$results/files
"$build/bench/glymr_hostile_bench_files" "$files" "$build/samples"
startup_files=(CHAIN_512K.IFF CHUNKS_512K.IFF CHAIN_2048K.IFF CHUNKS_2048K.IFF
  SHARED_512K.WC1 FIGHTER_512K.WC1 SHARED_2048K.WC1 FIGHTER_2048K.WC1)
echo "bench: start to first frame on the hostile files and the samples beside them, 7 runs of each in turn"
for _ in 1 2 3 4 5 6 7; do
  for f in "${startup_files[@]}"; do
    "$probe" -- "$build/glymr" "$files/$f" 2>/dev/null | awk '/^first_frame_ms/ { print $2 }' >>"$results/start_$f"
  done
done
echo "bench: glymr-export --scan on a hostile file and a sample of its size, 7 runs of each in turn"
for _ in 1 2 3 4 5 6 7; do
  for f in ROWS_1024K.DAT FIGHTER_1024K.WC1; do
    rm -rf "$results/export"
    began=$(date +%s%N)
    "$build/glymr-export" --scan --quiet --out "$results/export" "$files/$f" 2>/dev/null
    echo $((($(date +%s%N) - began) / 1000)) >>"$results/scan_$f"
  done
done
echo "bench: the web page's export against glymr-export's, 7 runs of each in turn"
bash scripts/web_bench.sh "$build" >"$results/web_export"
echo "bench: CPU while the viewer waits 10 s for a key"
"$probe" --idle 10 -- "$build/glymr" "$sample" | awk '/^idle_cpu_percent/ { print $2 }' >"$results/idle_viewer"

# Fullscreen on a 2560x1440 screen, where the sharp scaling enlarges into
# 1920x1200.
start_xvfb 2560x1440
peak_memory_fullscreen fullscreen_2560x1440 2560x1440

stat -c %s "$sample" >"$results/sample_bytes"
echo
python3 - "$results" "$processor" "$cores" "$pinning" <<'EOF'
import json, statistics, sys
from pathlib import Path

folder = Path(sys.argv[1])
processor, cores, pinning = sys.argv[2:5]
medians = {}
for program in ("glymr_bench_data", "glymr_bench_render", "glymr_bench_display", "glymr_bench_export"):
    for b in json.loads((folder / f"{program}.json").read_text())["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            medians[b["run_name"]] = b["real_time"] * scale

def numbers(name):
    return [float(line) for line in (folder / name).read_text().split()]

def seconds(value):
    for unit, size in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if value >= size:
            return f"{value / size:.3g} {unit}"
    return f"{value:.3g} s"

def ratio_row(figure, measured, limit_name, limit, target, others=()):
    """A time against its limit, both medians of the same run; `others` are
    (name, time) pairs whose ratios go in the information column."""
    ratio = measured / limit
    information = ", ".join(f"{measured / time:.2f}x {name}" for name, time in others)
    return (figure, seconds(measured), limit_name, seconds(limit), f"{ratio:.2f}x",
            f"<= {target}x" if target else "-", ("met" if ratio <= target else "missed") if target else "-",
            information or "-")

def benchmark_row(figure, measured, limit_name, limit, target, others=()):
    return ratio_row(figure, medians[measured], limit_name, medians[limit], target,
                     [(name, medians[benchmark]) for name, benchmark in others])

MIB = 1024 * 1024
def peak_memory_row(figure, label, target):
    """The viewer's peak memory over the minimal program's that renders
    through the same render-target texture, plus the file it loads."""
    viewer = statistics.median(numbers(f"peak_viewer_{label}")) * 1024
    minimal = statistics.median(numbers(f"peak_minimal_{label}")) * 1024 + numbers("sample_bytes")[0]
    extra = (viewer - minimal) / MIB
    return (figure, f"{viewer / MIB:.1f} MiB", "minimal SDL program, same render target, + file",
            f"{minimal / MIB:.1f} MiB", f"{extra:+.2f} MiB", f"<= +{target} MiB",
            "met" if extra <= target else "missed", "-")

def hostile_rows():
    """The whole program on the hostile files against the same program on a
    sample of the same size; start-up must grow at most 5x from 512 KiB to
    2 MiB (four times the bytes)."""
    median = lambda name: statistics.median(numbers(name)) / 1e3
    rows = []
    for label, hostile, sample, sample_name in (
            ("chunks sharing one chain", "CHAIN_{}.IFF", "CHUNKS_{}.IFF", "CHUNKS.IFF"),
            ("entries sharing one sub-file", "SHARED_{}.WC1", "FIGHTER_{}.WC1", "FIGHTER.WC1")):
        for size, shown in (("512K", "512 KiB"), ("2048K", "2 MiB")):
            rows.append(ratio_row(f"start to first frame, {shown} of {label}", median("start_" + hostile.format(size)),
                                  f"glymr on {sample_name} brought to {shown}", median("start_" + sample.format(size)),
                                  0))
        rows.append(ratio_row(f"start-up growth 512 KiB to 2 MiB, {label}", median("start_" + hostile.format("2048K")),
                              "the same at 512 KiB", median("start_" + hostile.format("512K")), 5))
    rows.append(ratio_row("glymr-export --scan, 1 MiB of rows right from every start",
                          median("scan_ROWS_1024K.DAT") / 1e3, "the same on FIGHTER.WC1 brought to 1 MiB",
                          median("scan_FIGHTER_1024K.WC1") / 1e3, 0))
    return rows

idle = numbers("idle_viewer")[0]
web_export = dict(line.split() for line in (folder / "web_export").read_text().splitlines())
memcpy_64000 = ("memcpy 64000 B", "BM_memcpy_64000")
lz4_hc_9 = ("LZ4 HC 9", "BM_lz4_scene/level:9")
rows = [
    benchmark_row("load_file_image, 64 MiB file", "BM_load_file_image/real_time",
                  "read(2) into fresh storage", "BM_read_64MiB/real_time", 1.1),
    benchmark_row("build_image_directory, 16 MiB IFF, ten tags", "BM_directory_iff_16MiB",
                  "Hyperscan, ten literals, block mode", "BM_hyperscan_iff_16MiB", 1.0),
    benchmark_row("build_image_directory, 16 MiB IFF, ten tags", "BM_directory_iff_16MiB",
                  "one memchr pass", "BM_memchr_iff_16MiB", 12),
    benchmark_row("build_image_directory, WC file, 1600 sprites", "BM_directory_wc_1600",
                  "one memchr pass", "BM_memchr_wc_1600", 2),
    benchmark_row("draw_sprite, full screen, no box or frame", "BM_draw_scene_sprite/frame:0",
                  "LZ4_decompress_safe, default level", "BM_lz4_scene/level:0", 1.0, [lz4_hc_9, memcpy_64000]),
    benchmark_row("draw_sprite, full screen, box and frame", "BM_draw_scene_sprite/frame:1",
                  "LZ4_decompress_safe, default level", "BM_lz4_scene/level:0", 1.0, [lz4_hc_9, memcpy_64000]),
    benchmark_row("both numbers of the overlay", "BM_draw_overlay", "memcpy of 64000 bytes", "BM_memcpy_64000", 0.1),
    benchmark_row("one frame through the palette", "BM_convert_picture", "SDL_BlitSurface INDEX8 to ARGB8888",
                  "BM_sdl_blit_index8", 0.8, [("memcpy 256000 B", "BM_memcpy_256000")]),
    benchmark_row("save_bmp to a file", "BM_save_bmp/real_time", "write(2) of 65078 bytes",
                  "BM_write_65078/real_time", 1.5),
    benchmark_row("glymr-import, 1600 PNG pictures, every sprite grown", "BM_import_1600_sprites_all_grown/real_time",
                  "glymr-export of the same file to PNG", "BM_export_1600_sprites_png/real_time", 1.0),
    benchmark_row("glymr-import, 1600 pictures in every format read", "BM_import_1600_sprites_every_format/real_time",
                  "glymr-export of the same file to PNG", "BM_export_1600_sprites_png/real_time", 1.0),
    ratio_row("the page's export in headless Chromium, 1500 sprites of 200 x 200, to its zip (median of 7)",
              float(web_export["page_ms"]) / 1e3, "glymr-export of the same file", float(web_export["native_ms"]) / 1e3,
              2),
    ratio_row("start to first frame under Xvfb (median of 7)", statistics.median(numbers("start_viewer")) / 1e3,
              "minimal SDL program", statistics.median(numbers("start_minimal")) / 1e3, 1.2),
    *hostile_rows(),
    peak_memory_row("peak memory, FIGHTER.WC1, 1280x1024 screen", "1280x1024", 1),
    peak_memory_row("peak memory, FIGHTER.WC1, 2560x1440 fullscreen", "fullscreen_2560x1440", 1),
    ("CPU while idle 10 s waiting for a key", f"{idle:.2f} %", "-", "-", "-", "< 1 %",
     "met" if idle < 1 else "missed", "-"),
]

print(f"{processor}, {cores} cores; {pinning}; the whole program not pinned.")
print()
header = ("figure", "measured", "limit", "limit measured", "ratio", "target", "result", "other ratios (information)")
widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
line = lambda row: "| " + " | ".join(str(cell).ljust(width) for cell, width in zip(row, widths)) + " |"
print(line(header))
print("|" + "|".join("-" * (width + 2) for width in widths) + "|")
for row in rows:
    print(line(row))
EOF
