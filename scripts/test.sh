#!/usr/bin/env bash
# Sets everything up and runs the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh test
bash scripts/build.sh build -DGLYMR_TESTS=ON
echo "test: running the test suite"
ctest --test-dir build --output-on-failure -j "$(nproc)"
