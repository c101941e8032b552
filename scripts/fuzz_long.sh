#!/usr/bin/env bash
# A long fuzzing run of every target, all at once, each from its kept corpus.
# Reports per target the executions, executions per second and how many of
# the lines of src/data, src/render and src/import (those linked into the
# targets) its grown corpus reaches. Inputs that crash or break an invariant
# are copied to fuzz/regressions/<target>/, and the script fails.
#   scripts/fuzz_long.sh [executions per target, default 10000000] [target...]
# Without targets named, every target runs.
# The grown corpora stay in build-fuzz/long/<target>/corpus; with
# KEEP_CORPUS=1, those of their inputs that reach code the kept corpus does
# not are added to fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/fuzz_common.sh
runs=${1:-10000000}
if [ $# -gt 1 ]; then targets=("${@:2}"); else targets=("${fuzz_targets[@]}"); fi
work=build-fuzz/long

fuzz_build build-fuzz
fuzz_build build-fuzz-cov -DGLYMR_FUZZ_COVERAGE=ON

failed=0
for t in "${targets[@]}"; do
  mkdir -p "$work/$t/corpus" "$work/$t/findings"
  if ! replay_kept "build-fuzz/fuzz/$t" "$t" "$work/$t/replay.log"; then
    echo "fuzz_long: FAILED: a kept input of $t fails; see $work/$t/replay.log" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1

jobs=()
for t in "${targets[@]}"; do
  echo "fuzz_long: $t for $runs executions (log: $work/$t/log)"
  "build-fuzz/fuzz/$t" -runs="$runs" "${fuzz_flags[@]}" -artifact_prefix="$work/$t/findings/" \
    "$work/$t/corpus" "fuzz/corpus/$t" >"$work/$t/log" 2>&1 &
  jobs+=($!)
done
for job in "${jobs[@]}"; do wait "$job" || failed=1; done

objects=("build-fuzz-cov/fuzz/${targets[0]}")
for t in "${targets[@]:1}"; do objects+=(-object "build-fuzz-cov/fuzz/$t"); done

line_coverage() {  # "covered/total lines (percent)" of src/data, src/render and src/import under profile $1
  llvm-cov report "${objects[@]}" -instr-profile="$1" src/data src/render src/import 2>/dev/null |
    awk '$1 == "TOTAL" { printf "%d/%d lines (%s)", $8 - $9, $8, $10 }'
}

profiles=()
printf '\n%-16s %12s %10s  %s\n' target executions exec/s "coverage of src/data + src/render + src/import"
for t in "${targets[@]}"; do
  done_line=$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$work/$t/log" | tail -1 || true)
  executions=$(awk '{print $2}' <<<"$done_line")
  seconds=$(awk '{print $5}' <<<"$done_line")
  rate=-
  if [ -n "$seconds" ] && [ "$seconds" -gt 0 ]; then rate=$((executions / seconds)); fi

  rm -f "$work/$t"/*.profraw
  find "$work/$t/corpus" "fuzz/corpus/$t" -type f -print0 |
    LLVM_PROFILE_FILE="$work/$t/%p.profraw" xargs -0 "build-fuzz-cov/fuzz/$t" >/dev/null 2>&1
  llvm-profdata merge -sparse "$work/$t"/*.profraw -o "$work/$t/corpus.profdata"
  profiles+=("$work/$t/corpus.profdata")
  printf '%-16s %12s %10s  %s\n' "$t" "${executions:-none}" "$rate" "$(line_coverage "$work/$t/corpus.profdata")"

  if compgen -G "$work/$t/findings/*" >/dev/null; then
    mkdir -p "fuzz/regressions/$t"
    cp "$work/$t/findings/"* "fuzz/regressions/$t/"
    echo "fuzz_long: FINDING in $t, kept in fuzz/regressions/$t/: $(ls "$work/$t/findings" | tr '\n' ' ')"
    failed=1
  fi
done
llvm-profdata merge -sparse "${profiles[@]}" -o "$work/all.profdata"
printf '%-16s %12s %10s  %s\n' "all targets" "" "" "$(line_coverage "$work/all.profdata")"
echo "fuzz_long: per file: llvm-cov report ${objects[*]} -instr-profile=$work/all.profdata src/data src/render src/import"

if [ "$failed" -ne 0 ]; then
  echo "fuzz_long: FAILED (logs in $work)" >&2
  exit 1
fi
if [ "${KEEP_CORPUS:-0}" = 1 ]; then
  for t in "${targets[@]}"; do
    "build-fuzz/fuzz/$t" -merge=1 "${fuzz_flags[@]}" "fuzz/corpus/$t" "$work/$t/corpus" >"$work/$t/merge.log" 2>&1
    echo "fuzz_long: $t: $(grep -Eo '[0-9]+ new files' "$work/$t/merge.log" | tail -1) kept in fuzz/corpus/$t"
  done
fi
echo "fuzz_long: no finding"
