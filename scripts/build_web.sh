#!/usr/bin/env bash
# Builds the web page into build-web/ (or the folder given as $1): the viewer
# compiled to WebAssembly with emscripten, beside the page's own files in
# site/ of that folder, the whole site.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-web}
# emscripten's optimiser runs on the system's node and needs the JavaScript
# packages Debian installs for it (acorn), which live outside node's own path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
echo "build_web: configuring $build_dir with emscripten"
emcmake cmake -S . -B "$build_dir" -DGLYMR_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
echo "build_web: compiling in $build_dir"
cmake --build "$build_dir" -j "$(nproc)"
