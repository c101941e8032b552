#!/usr/bin/env bash
# Sets everything up and runs the whole test suite through CTest, then the web
# page in headless Chromium, then the suite again under the sanitizers, then
# the fuzz smoke (kept inputs and a minute per target).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh test
# The build folders this makes are Ninja's: it starts compiling a test
# program as soon as its headers are there, not once every library it links
# is built, so both processors stay busy to the end. A folder made before
# keeps the generator it was made with.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
bash scripts/build.sh build -DGLYMR_TESTS=ON
echo "test: running the test suite"
ctest --test-dir build --output-on-failure -j "$(nproc)"
echo "test: running the web page in headless Chromium against the native programs"
bash scripts/web_test.sh build
echo "test: running the test suite under the sanitizers"
bash scripts/sanitize.sh
echo "test: replaying the kept fuzz inputs and fuzzing every target for a short while"
bash scripts/fuzz_smoke.sh
