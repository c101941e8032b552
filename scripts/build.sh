#!/usr/bin/env bash
# Configures and builds Glymmer into build/ (or the folder given as $1).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
echo "build: configuring $build_dir"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
echo "build: compiling in $build_dir"
cmake --build "$build_dir" -j "$(nproc)"
