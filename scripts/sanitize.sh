#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan and runs the whole test suite there: any sanitizer report, a
# leak included, fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh build-asan -DGLYMR_SANITIZE=ON -DGLYMR_TESTS=ON
echo "sanitize: running the test suite under the sanitizers"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# The report of the suppressions used would land on a terminal test's
# screen after the program's last line.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan_suppressions.txt:print_suppressions=0}
# The window draws through SDL's own software renderer here: the GL driver
# an accelerated one loads is unloaded before the process ends, and whatever
# it keeps can then no longer be told from a leak of the program.
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
