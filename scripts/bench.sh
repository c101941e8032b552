#!/usr/bin/env bash
# Measures what the viewer costs against the physical limit of each task, in
# one run, and prints one table: the figure, the limit measured beside it,
# their ratio, the target and whether it is met. Installs what is missing and
# builds into build-bench/ (Release) first.
#   scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh bench

build=build-bench
echo "bench: configuring $build (Release, with the benchmarks)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLYMR_BENCH=ON >/dev/null
echo "bench: compiling"
cmake --build "$build" -j "$(nproc)" --target glymr glymr_samples glymr_bench_data glymr_bench_render \
  glymr_bench_display glymr_minimal_sdl glymr_window_probe >/dev/null

results=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$results"
}
trap cleanup EXIT

# Each benchmark five times; the table takes the medians.
run_benchmarks() {
  local name=$1 filter=$2
  echo "bench: running $name"
  "$build/bench/$name" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_min_time=0.2 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$results/$name.json" 2>/dev/null
}
run_benchmarks glymr_bench_data '.'
run_benchmarks glymr_bench_render 'memcpy_64000|scene|overlay|save_bmp|write_65078'
run_benchmarks glymr_bench_display '.'

# The whole program on a private X server of the usual default size.
echo "bench: starting Xvfb"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$results/display" 2>/dev/null &
xvfb_pid=$!
# Xvfb writes the number of the display it chose once it takes connections.
for _ in $(seq 100); do
  if [ -s "$results/display" ]; then break; fi
  sleep 0.1
done
if [ ! -s "$results/display" ]; then
  echo "bench: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(cat "$results/display")"
probe=$build/bench/glymr_window_probe
minimal=$build/bench/glymr_minimal_sdl
sample=$build/samples/FIGHTER.WC1

first_frame() { "$probe" -- "$@" | awk '/^first_frame_ms/ { print $2 }'; }
echo "bench: start to first frame, 7 runs of each program in turn"
for _ in 1 2 3 4 5 6 7; do
  first_frame "$minimal" >>"$results/start_minimal"
  first_frame "$build/glymr" "$sample" >>"$results/start_viewer"
done

echo "bench: peak memory"
"$probe" -- /usr/bin/time -f %M -o "$results/peak_minimal" "$minimal" >/dev/null
"$probe" -- /usr/bin/time -f %M -o "$results/peak_viewer" "$build/glymr" "$sample" >/dev/null

echo "bench: CPU while the viewer waits 10 s for a key"
"$probe" --idle 10 -- "$build/glymr" "$sample" | awk '/^idle_cpu_percent/ { print $2 }' >"$results/idle_viewer"

stat -c %s "$sample" >"$results/sample_bytes"
echo
python3 - "$results" <<'EOF'
import json, statistics, sys
from pathlib import Path

folder = Path(sys.argv[1])
medians = {}
for program in ("glymr_bench_data", "glymr_bench_render", "glymr_bench_display"):
    for b in json.loads((folder / f"{program}.json").read_text())["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            medians[b["run_name"]] = b["real_time"] * scale

def numbers(name):
    return [float(line) for line in (folder / name).read_text().split()]

rows = []
def ratio_row(figure, measured, limit_name, limit, target):
    ratio = measured / limit
    rows.append((figure, seconds(measured), limit_name, seconds(limit), f"{ratio:.2f}x", f"<= {target}x",
                 "met" if ratio <= target else "missed"))

def seconds(value):
    for unit, size in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if value >= size:
            return f"{value / size:.3g} {unit}"
    return f"{value:.3g} s"

# Each figure against its limit, both benchmarks of the same run.
for figure, measured, limit_name, limit, target in (
    ("load_file_image, 64 MiB file", "BM_load_file_image/real_time",
     "read(2) into fresh storage", "BM_read_64MiB/real_time", 1.1),
    ("build_image_directory, 16 MiB IFF, ten tags", "BM_directory_iff_16MiB",
     "one memchr pass", "BM_memchr_iff_16MiB", 12),
    ("build_image_directory, WC file, 1600 sprites", "BM_directory_wc_1600",
     "one memchr pass", "BM_memchr_wc_1600", 2),
    ("draw_sprite, full screen, box and frame", "BM_draw_scene_sprite",
     "memcpy of 64000 bytes", "BM_memcpy_64000", 10),
    ("both numbers of the overlay", "BM_draw_overlay", "memcpy of 64000 bytes", "BM_memcpy_64000", 0.1),
    ("one frame through the palette", "BM_convert_picture", "memcpy of 256000 bytes", "BM_memcpy_256000", 3),
    ("save_bmp to a file", "BM_save_bmp/real_time", "write(2) of 65078 bytes", "BM_write_65078/real_time", 1.5),
):
    ratio_row(figure, medians[measured], limit_name, medians[limit], target)
ratio_row("start to first frame under Xvfb (median of 7)", statistics.median(numbers("start_viewer")) / 1e3,
          "minimal SDL program", statistics.median(numbers("start_minimal")) / 1e3, 1.2)

mib = 1024 * 1024
viewer_peak = numbers("peak_viewer")[0] * 1024
minimal_peak = numbers("peak_minimal")[0] * 1024
sample_bytes = numbers("sample_bytes")[0]
extra = (viewer_peak - minimal_peak - sample_bytes) / mib
rows.append(("peak memory (FIGHTER.WC1)", f"{viewer_peak / mib:.1f} MiB", "minimal SDL program + file",
             f"{(minimal_peak + sample_bytes) / mib:.1f} MiB", f"{extra:+.2f} MiB", "<= +2 MiB",
             "met" if extra <= 2 else "missed"))
idle = numbers("idle_viewer")[0]
rows.append(("CPU while idle 10 s waiting for a key", f"{idle:.2f} %", "-", "-", "-", "< 1 %",
             "met" if idle < 1 else "missed"))

header = ("figure", "measured", "limit", "limit measured", "ratio", "target", "result")
widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(len(header))]
line = lambda row: "| " + " | ".join(str(cell).ljust(width) for cell, width in zip(row, widths)) + " |"
print(line(header))
print("|" + "|".join("-" * (width + 2) for width in widths) + "|")
for row in rows:
    print(line(row))
EOF
