#!/usr/bin/env bash
# Measures what the viewer costs against the program a user would pick for
# the same work, or the physical limit where there is none, and prints one
# table: each figure, the limit measured beside it, the median of their
# ratio and its spread, the target, whether it is met, and other ratios for
# information. Installs what is missing and builds into build-bench/
# (Release) and build-web/ first.
#   scripts/bench.sh [--repeat N]
# A figure and its limit are measured in turn, round after round, and within
# a round of the benchmark programs in slices of a few milliseconds, one
# side's after the other's, so that a burst of load on a busy machine meets
# both sides of a ratio; the spread is
# the middle half of the rounds' ratios, and a row whose spread reaches over
# its target says "unsteady" rather than met or missed. With --repeat N the
# whole table is measured N times, each table printed, then each ratio's
# range over them. A helper that fails leaves its rows "not measured" with
# its reason; every process started here is ended when the script ends.
# What each table measured, round by round, stays in build-bench/bench-results/.
set -uo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/bench.sh [--repeat N]" >&2
  exit 2
}
repeat=1
while [ $# -gt 0 ]; do
  case $1 in
    --repeat) [ $# -ge 2 ] || usage; repeat=$2; shift 2 ;;
    --repeat=*) repeat=${1#--repeat=}; shift ;;
    *) usage ;;
  esac
done
[[ $repeat =~ ^[1-9][0-9]*$ ]] || usage

# Rounds of every figure and its limit; the peak memory and fullscreen rows,
# which take seconds a round, fewer. In each round of the benchmark programs
# every member of a group is measured in SLICES slices of at least
# SLICE_SECONDS each, in turn with the others; the programs that write whole
# exports, a few tenths of a second an iteration, in one slice a round.
ROUNDS=15
MEMORY_ROUNDS=5
SLICES=10
SLICE_SECONDS=0.005
# The viewer's start to first frame and the minimal SDL program's, whose
# target is close, are each measured this many times a round.
STARTS=3
PAGE_FRAMES=3000
# Keys pressed one at a time on the page for its latency, each a sample.
PAGE_KEYS=200

# The Google Benchmark programs and the page's frames run on the last two
# cores when there are more, so that each figure and its limit share them,
# and first in line for them where the user may ask for that: a busy loop
# sharing each core made the sprite decoder and the overlay, whose work
# hangs on the branches they take, 1.7-1.9x slower in CPU time, and LZ4
# 1.3x, so that their ratio followed the load of the machine. Xvfb and the
# whole programs, which wait on each other, go where the system puts them,
# first in line too; the build keeps off the last two cores.
cores=$(nproc)
pinned=()
first_in_line=()
building=()
build_jobs=$cores
if [ "$cores" -gt 2 ]; then
  pinned=(taskset -c "$((cores - 2)),$((cores - 1))")
  building=(taskset -c "0-$((cores - 3))")
  build_jobs=$((cores - 2))
  pinning="the Google Benchmark programs and the page's frames pinned to cores $((cores - 2)) and $((cores - 1))"
else
  pinning="the Google Benchmark programs and the page's frames not pinned"
fi
if [ "$(nice -n -20 nice 2>/dev/null)" = -20 ]; then
  first_in_line=(nice -n -20)
  pinned+=(nice -n -20)
  pinning+=" at niceness -20, Xvfb and the whole programs not pinned, at niceness -20"
else
  pinning+=" at the user's own niceness (-20 needs root), the whole programs not pinned"
fi

bash scripts/install_deps.sh bench || exit 1
build=build-bench
echo "bench: configuring $build (Release, with the benchmarks)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLYMR_BENCH=ON >/dev/null || exit 1
echo "bench: compiling"
"${building[@]}" cmake --build "$build" -j "$build_jobs" --target glymr glymr-export glymr_samples glymr_bench_data \
  glymr_bench_render glymr_bench_display glymr_bench_export glymr_minimal_sdl glymr_window_probe \
  glymr_hostile_bench_files glymr_page_frames >/dev/null || exit 1
"${building[@]}" bash scripts/build_web.sh build-web >/dev/null || exit 1
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  echo "bench: installing the browser test's Node packages (npm ci)"
  npm ci --prefix tests/web --no-audit --no-fund --loglevel=error || exit 1
fi

# What each run of the table measured stays in $results/run_N/measured.txt,
# round by round, until the next run of the script.
results=$build/bench-results
rm -rf "$results"

# Every process is started as a job of its own process group (set -m), and
# waited for; on any way out, each group still there is ended.
set -m
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill -TERM -- "-$pid" 2>/dev/null; done
  sleep 0.2
  for pid in "${started[@]}"; do kill -KILL -- "-$pid" 2>/dev/null; done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Runs a command as a job and waits for it; gives its exit status. Only the
# jobs still running are kept in `started`: a group that has ended is never
# signalled, whatever process may come to have its number.
run() {
  "$@" &
  local pid=$! status
  started+=("$pid")
  wait "$pid"
  status=$?
  unset 'started[-1]'
  return "$status"
}

processor=$(lscpu | awk -F: '/^Model name/ { sub(/^ +/, "", $2); print $2; exit }')
probe=$build/bench/glymr_window_probe
minimal=$build/bench/glymr_minimal_sdl
sample=$build/samples/FIGHTER.WC1

# One line for measured.txt: "measured ROUND NAME VALUE", or "failed NAME:
# WHY" when `value` is not a number.
record() {
  local round=$1 name=$2 value=$3 why=$4
  if [[ $value =~ ^[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$ ]]; then
    echo "measured $round $name $value" >>"$measured"
  else
    echo "failed $name: ${why:-no value}" >>"$measured"
  fi
}

# The time the last two cores have spent at work and the time the
# hypervisor took from them, both in seconds since the system started.
core_seconds() {
  awk -v ticks="$(getconf CLK_TCK)" -v a="cpu$((cores - 2))" -v b="cpu$((cores - 1))" '
    $1 == a || $1 == b { busy += $2 + $3 + $4 + $7 + $8; steal += $9 }
    END { printf "%.2f %.2f\n", busy / ticks, steal / ticks }' /proc/stat
}

# The benchmarks of each group given, in slices of each in turn, round after
# round. Records "shared PROGRAM SECONDS OTHERS STEAL" when the program runs
# pinned: how long it ran, how much of the two cores' time other processes
# took meanwhile and how much the hypervisor took, in seconds.
run_benchmarks() {
  local program=$1 slices=$2
  shift 2
  echo "bench: running $program"
  local groups=() group before after began own=$run_folder/$program.cpu
  for group in "$@"; do groups+=("--group=$group"); done
  before=$(core_seconds)
  began=$(date +%s%N)
  run "${pinned[@]}" /usr/bin/time -q -f '%U %S' -o "$own" "$build/bench/$program" "${groups[@]}" \
    --rounds="$ROUNDS" --slices="$slices" --benchmark_min_time="$SLICE_SECONDS" \
    >>"$measured" 2>"$run_folder/$program.log" ||
    echo "failed $program: exit status $? ($(tail -1 "$run_folder/$program.log"))" >>"$measured"
  after=$(core_seconds)
  if [ "$cores" -gt 2 ] && [ -s "$own" ]; then
    awk -v program="$program" -v ns=$(($(date +%s%N) - began)) -v before="$before" -v after="$after" '
      { split(before, b, " "); split(after, a, " ")
        printf "shared %s %.3f %.3f %.3f\n", program, ns / 1e9, a[1] - b[1] - $1 - $2, a[2] - b[2] }' "$own" \
      >>"$measured"
  fi
}

# A private X server with a screen of the given size, until stop_xvfb;
# DISPLAY names it.
xvfb=
start_xvfb() {
  local screen=$1 number_file=$run_folder/display_$1
  echo "bench: starting Xvfb ($screen)"
  "${first_in_line[@]}" Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$number_file" 2>/dev/null &
  xvfb=$!
  started+=("$xvfb")
  # Xvfb writes the number of the display it chose once it takes connections.
  for _ in $(seq 100); do
    if [ -s "$number_file" ]; then break; fi
    sleep 0.1
  done
  if [ ! -s "$number_file" ]; then
    echo "failed Xvfb: no display on a $screen screen" >>"$measured"
    stop_xvfb
    return 1
  fi
  export DISPLAY=":$(cat "$number_file")"
}
stop_xvfb() {
  kill -- "-$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  local kept=() pid
  for pid in "${started[@]}"; do [ "$pid" = "$xvfb" ] || kept+=("$pid"); done
  started=("${kept[@]}")
}

# The probe's report of one run of a program, in $probed; gives whether the
# program showed a frame and closed with status 0.
probed=
probe_run() {
  run "${first_in_line[@]}" "$probe" "$@" >"$run_folder/probed" 2>"$run_folder/probe.err"
  probed=$(cat "$run_folder/probed")
  grep -qx 'exit_status 0' <<<"$probed"
}
probe_failure() {
  local said
  said=$(printf '%s\n' "$probed" "$(tail -1 "$run_folder/probe.err")" | grep -v '^$' | paste -sd ' ')
  echo "$said"
}

# Start to first frame of `command`, in seconds, recorded as `name` for `round`.
first_frame() {
  local round=$1 name=$2
  shift 2
  if probe_run -- "$@"; then
    record "$round" "$name" "$(awk '/^first_frame_ms/ { print $2 / 1000 }' <<<"$probed")" "no first frame reported"
  else
    record "$round" "$name" "" "$(probe_failure)"
  fi
}

# Peak memory of `command`, in bytes, recorded as `name` for `round`.
peak_memory() {
  local round=$1 name=$2 peak=$run_folder/peak
  shift 2
  rm -f "$peak"
  if probe_run -- /usr/bin/time -q -f %M -o "$peak" "$@"; then
    record "$round" "$name" "$(awk '{ print $1 * 1024 }' "$peak")" "no peak memory reported"
  else
    record "$round" "$name" "" "$(probe_failure)"
  fi
}

window_size() {
  xdotool getwindowgeometry --shell "$1" 2>/dev/null |
    awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }'
}

# Peak memory of one run of a program fullscreen on the screen of `size`:
# `key`, unless it is -, is typed into its window (class `class`) once it
# shows, again every half second while the window does not cover the screen
# (SDL may make its window again before it draws), and the window must come
# to cover the screen before the probe closes it.
peak_memory_fullscreen() {
  local round=$1 name=$2 size=$3 class=$4 key=$5 peak=$run_folder/peak
  shift 5
  rm -f "$peak"
  "${first_in_line[@]}" "$probe" --idle 2 -- /usr/bin/time -q -f %M -o "$peak" "$@" >"$run_folder/probed" \
    2>"$run_folder/probe.err" &
  local probing=$! window covered= look
  started+=("$probing")
  for look in $(seq 30); do
    sleep 0.1
    window=$(xdotool search --onlyvisible --classname "^$class\$" 2>/dev/null | head -1)
    if [ -z "$window" ]; then continue; fi
    covered=$(window_size "$window")
    if [ "$covered" = "$size" ]; then break; fi
    if [ "$key" != - ] && [ $((look % 5)) -eq 1 ]; then
      xdotool windowfocus --sync "$window" key --clearmodifiers "$key" 2>/dev/null
    fi
  done
  wait "$probing"
  unset 'started[-1]'
  probed=$(cat "$run_folder/probed")
  if ! grep -qx 'exit_status 0' <<<"$probed"; then
    record "$round" "$name" "" "fullscreen: $(probe_failure)"
  elif [ "$covered" != "$size" ]; then
    record "$round" "$name" "" "the window did not cover the screen ($covered, not $size)"
  else
    record "$round" "$name" "$(awk '{ print $1 * 1024 }' "$peak")" "no peak memory reported"
  fi
}

# Measures the two sides of a pair for `round`, `times` times each (once
# unless given), in turn: each side is a function given the round; the one
# measured first turns time by time and round by round. The table takes the
# mean of a side's times in a round as its value for the round.
in_turn() {
  local round=$1 first=$2 second=$3 times=${4:-1} time
  for time in $(seq 0 $((times - 1))); do
    if [ $(((round + time) % 2)) -eq 1 ]; then
      "$second" "$round"
      "$first" "$round"
    else
      "$first" "$round"
      "$second" "$round"
    fi
  done
}

start_minimal() { first_frame "$1" start_minimal "$minimal"; }
start_viewer() { first_frame "$1" start_viewer "$build/glymr" "$sample"; }
peak_minimal() { peak_memory "$1" peak_minimal_1280x1024 "$minimal" --through-target; }
peak_viewer() { peak_memory "$1" peak_viewer_1280x1024 "$build/glymr" "$sample"; }
# The hostile file or sample `file` (a global of the loop) at 512 KiB and 2 MiB.
start_512k() { first_frame "$1" "start_${file}_512K.$kind" "$build/glymr" "$files/${file}_512K.$kind"; }
start_2048k() { first_frame "$1" "start_${file}_2048K.$kind" "$build/glymr" "$files/${file}_2048K.$kind"; }
scan_rows() { scan "$1" ROWS_1024K.DAT; }
scan_sample() { scan "$1" FIGHTER_1024K.WC1; }
fullscreen_minimal() {
  peak_memory_fullscreen "$1" peak_minimal_fullscreen_2560x1440 2560x1440 glymr_minimal_sdl - "$minimal" \
    --through-target --cover-display
}
fullscreen_viewer() {
  peak_memory_fullscreen "$1" peak_viewer_fullscreen_2560x1440 2560x1440 glymr alt+Return "$build/glymr" "$sample"
}

measure_table() {
  run_benchmarks glymr_bench_data "$SLICES" BM_load_file_image/real_time,BM_read_64MiB/real_time \
    BM_directory_iff_16MiB,BM_hyperscan_iff_16MiB,BM_memchr_iff_16MiB BM_directory_wc_1600,BM_memchr_wc_1600
  local frame=BM_draw_scene_sprite/frame:0,BM_draw_scene_sprite/frame:1,BM_lz4_scene/level:0
  frame+=,BM_lz4_scene/level:9,BM_memcpy_64000,BM_draw_overlay
  run_benchmarks glymr_bench_render "$SLICES" "$frame" BM_save_bmp/real_time,BM_write_65078/real_time
  run_benchmarks glymr_bench_display "$SLICES" BM_convert_picture,BM_sdl_blit_index8,BM_memcpy_256000
  # Each figure as near its limit as the first export, the limit of all but
  # one, allows: the libpng loop and the import in every format beside it,
  # the export over an earlier one (the longest, with no target) furthest.
  # The further apart two members run, the more often the machine changes
  # pace between them.
  local files_written=BM_export_first_1600_sprites_sheet/real_time,BM_import_1600_sprites_all_grown/real_time
  files_written+=,BM_libpng_1600_pictures/real_time,BM_export_first_1600_sprites_png/real_time
  files_written+=,BM_import_1600_sprites_every_format/real_time,BM_export_first_1600_sprites_gif/real_time
  files_written+=,BM_export_again_1600_sprites_png/real_time
  run_benchmarks glymr_bench_export 1 "$files_written"

  echo "bench: one frame of the web page in headless Chromium and the same page session natively, then its keys"
  run "${pinned[@]}" node bench/page_frame.mjs build-web/site "$PWD/$build/bench/glymr_page_frames" "$sample" \
    "$ROUNDS" "$PAGE_FRAMES" "$PAGE_KEYS" >>"$measured" 2>"$run_folder/page_frame.log" ||
    echo "failed page_frame: exit status $? ($(tail -1 "$run_folder/page_frame.log"))" >>"$measured"

  # The page's export and glymr-export's, 7 runs of each in turn; their
  # medians alone come back, as one round.
  echo "bench: the web page's export against glymr-export's"
  if run bash scripts/web_bench.sh "$build" >"$run_folder/web_export" 2>"$run_folder/web_export.log"; then
    record 0 web_export_page "$(awk '/^page_ms/ { print $2 / 1000 }' "$run_folder/web_export")" "no page_ms"
    record 0 web_export_native "$(awk '/^native_ms/ { print $2 / 1000 }' "$run_folder/web_export")" "no native_ms"
  else
    echo "failed web_export_page: $(tail -1 "$run_folder/web_export.log")" >>"$measured"
  fi

  local round
  # The whole program on a screen of the usual default size, where the
  # window opens at 1280x960 and the sharp scaling enlarges into 1280x800.
  if start_xvfb 1280x1024; then
    echo "bench: start to first frame and peak memory, the viewer and the minimal SDL program in turn"
    for round in $(seq 0 $((ROUNDS - 1))); do in_turn "$round" start_minimal start_viewer "$STARTS"; done
    for round in $(seq 0 $((MEMORY_ROUNDS - 1))); do in_turn "$round" peak_minimal peak_viewer; done

    # Files whose tables or rows point back into themselves, each against the
    # same program on a sample brought to the same size with bytes no walk
    # reads: the viewer to its first frame, and glymr-export --scan from
    # start to end.
    files=$run_folder/files
    if run "$build/bench/glymr_hostile_bench_files" "$files" "$build/samples"; then
      echo "bench: start to first frame on the hostile files and the samples beside them"
      for round in $(seq 0 $((ROUNDS - 1))); do
        for file in CHAIN CHUNKS SHARED FIGHTER; do
          kind=IFF
          case $file in SHARED | FIGHTER) kind=WC1 ;; esac
          in_turn "$round" start_512k start_2048k
        done
      done
      echo "bench: glymr-export --scan on a hostile file and a sample of its size"
      for round in $(seq 0 $((ROUNDS - 1))); do in_turn "$round" scan_rows scan_sample; done
    else
      echo "failed start_CHAIN_512K.IFF: the hostile files were not written" >>"$measured"
    fi

    echo "bench: CPU while the viewer waits 10 s for a key"
    if probe_run --idle 10 -- "$build/glymr" "$sample"; then
      record 0 idle_viewer "$(awk '/^idle_cpu_percent/ { print $2 }' <<<"$probed")" "no idle share reported"
    else
      record 0 idle_viewer "" "$(probe_failure)"
    fi
    stop_xvfb
  fi

  # Fullscreen on a 2560x1440 screen, where the sharp scaling enlarges into
  # 1920x1200; both programs open their window at the usual size and then
  # cover the screen, the viewer on Alt+Enter.
  if start_xvfb 2560x1440; then
    echo "bench: peak memory fullscreen, the viewer and the minimal SDL program in turn"
    for round in $(seq 0 $((MEMORY_ROUNDS - 1))); do in_turn "$round" fullscreen_minimal fullscreen_viewer; done
    stop_xvfb
  fi
  stat -c %s "$sample" >"$run_folder/sample_bytes"
}

# glymr-export --scan of `file` from start to end, in seconds.
scan() {
  local round=$1 file=$2 began
  rm -rf "$run_folder/export"
  began=$(date +%s%N)
  if run "${first_in_line[@]}" "$build/glymr-export" --scan --quiet --out "$run_folder/export" \
    "$run_folder/files/$file" 2>/dev/null; then
    record "$round" "scan_$file" "$(awk -v ns=$(($(date +%s%N) - began)) 'BEGIN { print ns / 1e9 }')" ""
  else
    record "$round" "scan_$file" "" "glymr-export --scan $file failed"
  fi
}

folders=()
for number in $(seq "$repeat"); do
  run_folder=$results/run_$number
  mkdir -p "$run_folder"
  measured=$run_folder/measured.txt
  : >"$measured"
  [ "$repeat" -gt 1 ] && echo "bench: table $number of $repeat"
  measure_table
  folders+=("$run_folder")
done

echo
load="load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
python3 scripts/bench_table.py "$processor" "$cores" "$pinning" "$load" "${folders[@]}"
