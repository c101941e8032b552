#!/usr/bin/env bash
# The browser test: builds the web page, installs the test's Node packages as
# locked, and runs the tests of tests/web in headless Chromium against the
# native build given as $1 (build/ otherwise), which must be built already.
set -euo pipefail
cd "$(dirname "$0")/.."
native_dir=$(realpath "${1:-build}")
bash scripts/build_web.sh build-web
echo "web_test: installing the browser test's Node packages (npm ci)"
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
echo "web_test: running the page in headless Chromium"
# Each file of tests runs its own Chromium; two at a time on a shared machine.
GLYMR_BUILD_DIR=$native_dir GLYMR_WEB_DIR=$PWD/build-web/site node --test --test-concurrency=2 tests/web/*.test.mjs
