# What the fuzz scripts share; sourced, from the top of the repository.

fuzz_targets=(fuzz_directory fuzz_sprite fuzz_frame fuzz_palette fuzz_import fuzz_manifest fuzz_frames)

# Configures and builds the fuzz targets with clang into the folder $1;
# further arguments go to CMake.
fuzz_build() {
  local build_dir=$1
  shift
  echo "fuzz: configuring $build_dir with clang"
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DGLYMR_FUZZ=ON -DGLYMR_TESTS=OFF "$@" >/dev/null
  echo "fuzz: compiling the fuzz targets in $build_dir"
  cmake --build "$build_dir" -j "$(nproc)" --target glymr_fuzz_targets >/dev/null
}

# The kept inputs of target $1, one per line: its corpus and its regressions.
kept_inputs() {
  find "fuzz/corpus/$1" "fuzz/regressions/$1" -type f 2>/dev/null | sort
}

# Runs target binary $1 once over each kept input of target $2. Given as
# files, inputs run whole, whatever their length. Output goes to $3.
replay_kept() {
  local inputs
  mapfile -t inputs < <(kept_inputs "$2")
  echo "fuzz: $2: replaying ${#inputs[@]} kept inputs"
  "$1" "${inputs[@]}" >"$3" 2>&1
}

# The flags of every fuzzing run: an input that takes more than 25 s or more
# than 2 GiB is a finding, like a crash. Inputs grow to 8 KiB at most, which
# keeps runs quick; longer seeds are cut to that, while replays run them whole.
fuzz_flags=(-timeout=25 -rss_limit_mb=2048 -max_len=8192 -dict=fuzz/dictionary.txt)
