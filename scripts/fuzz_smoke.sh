#!/usr/bin/env bash
# The fuzz check of every submission: builds the fuzz targets, replays every
# kept input (corpus and regressions) once, then fuzzes each target for a
# short while from its corpus. The targets go side by side, as many at once
# as there are processors (each fuzzer keeps to one), and tell what they did
# in turn once all are done.
#   FUZZ_SECONDS=60 scripts/fuzz_smoke.sh     (seconds of fuzzing per target)
# What crashes or breaks an invariant is left in build-fuzz/smoke/<target>/
# and fails the script; keep it in fuzz/regressions/<target>/ with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz_common.sh
seconds=${FUZZ_SECONDS:-60}
work=build-fuzz/smoke

fuzz_build build-fuzz
rm -rf "$work"

# Target $1's replay and fuzzing; what it says goes to $work/$1/said, and
# it fails on a finding.
smoke_target() {
  local t=$1
  if ! replay_kept "build-fuzz/fuzz/$t" "$t" "$work/$t/replay.log"; then
    echo "fuzz_smoke: FAILED: a kept input of $t fails; see $work/$t/replay.log"
    return 1
  fi
  echo "fuzz_smoke: $t: fuzzing for $seconds s"
  if ! "build-fuzz/fuzz/$t" -max_total_time="$seconds" "${fuzz_flags[@]}" -artifact_prefix="$work/$t/" \
    "$work/$t/corpus" "fuzz/corpus/$t" >"$work/$t/fuzz.log" 2>&1; then
    echo "fuzz_smoke: FAILED: $t found $(ls "$work/$t" | grep -v -e corpus -e '\.log$' -e '^said$' | tr '\n' ' ')"
    echo "fuzz_smoke: see $work/$t/fuzz.log"
    return 1
  fi
  echo "fuzz_smoke: $t: $(grep -E '^Done [0-9]+ runs' "$work/$t/fuzz.log" | tail -1)"
  # The code paths a target names as it starts: those the processor runs, and those it cannot.
  grep -m1 ' paths run: ' "$work/$t/fuzz.log" | sed 's/^/fuzz_smoke: /' || true
}

# Each target's exit status lands in $work/<target>/status.
at_once=$(nproc)
for t in "${fuzz_targets[@]}"; do
  mkdir -p "$work/$t/corpus"
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  (
    status=0
    smoke_target "$t" >"$work/$t/said" 2>&1 || status=1
    echo "$status" >"$work/$t/status"
  ) &
done
wait
failed=0
for t in "${fuzz_targets[@]}"; do
  cat "$work/$t/said"
  [ "$(cat "$work/$t/status" 2>/dev/null)" = 0 ] || failed=1
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzz_smoke: no finding"
