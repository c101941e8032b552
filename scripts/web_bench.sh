#!/usr/bin/env bash
# The web page's export timed against glymr-export's on the same file in one
# run (bench/web_export.mjs): 1500 sprites of 200 x 200 pixels, the page in
# headless Chromium, the exporter of the Release build in $1 (build-bench/
# otherwise, configured with GLYMR_BENCH=ON). Builds the page and the
# file's writer first, and prints the two medians in milliseconds:
#   page_ms 812.4
#   native_ms 640.1
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
bash scripts/build_web.sh build-web >/dev/null
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error >/dev/null
cmake --build "$build" -j "$(nproc)" --target glymr-export glymr_web_bench_file >/dev/null
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/bench/glymr_web_bench_file" "$folder/SHIPS.SHP"
node bench/web_export.mjs "$build/glymr-export" build-web/site "$folder/SHIPS.SHP" 7
