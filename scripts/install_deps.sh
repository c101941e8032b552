#!/usr/bin/env bash
# Installs the Debian packages that Glymmer needs and that are missing.
#   scripts/install_deps.sh run    what building and running the viewer needs
#   scripts/install_deps.sh web    what building the web page and serving it needs
#   scripts/install_deps.sh test   all of that, plus what the test suite needs
# As root it calls apt-get directly, otherwise through sudo. It says what it
# does before it does it.
set -euo pipefail

profile=${1:-run}

run_packages=(cmake make g++ pkg-config libsdl2-dev libsdl2-image-dev libx11-dev libpng-dev libdeflate-dev libgif-dev nlohmann-json3-dev)
web_packages=(cmake make emscripten nlohmann-json3-dev python3)
# The browser test: a real Chromium, driven from Node. The import tests edit
# pictures with ImageMagick and Pillow, as modders do, and write LBM pictures
# with netpbm's ppmtoilbm; the export tests read sheets and animations back
# with Pillow. The test command builds with Ninja.
test_packages=(ninja-build chromium libgtest-dev libgmock-dev xvfb xdotool x11-apps clang libclang-rt-14-dev llvm dpkg-dev file desktop-file-utils lintian
               imagemagick python3-pil netpbm)
bench_packages=(libbenchmark-dev hyperfine time libxdamage-dev python3 liblz4-dev libhyperscan-dev)

case "$profile" in
  run)   wanted=("${run_packages[@]}") ;;
  web)   wanted=("${web_packages[@]}") ;;
  test)  wanted=("${run_packages[@]}" "${web_packages[@]}" "${test_packages[@]}") ;;
  bench) wanted=("${run_packages[@]}" "${web_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: $0 run|web|test|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

# Node and npm for the browser test and the page's benchmark: Debian's, unless a Node with its own npm
# is installed already (Debian's npm would not go beside it).
if { [ "$profile" = test ] || [ "$profile" = bench ]; } && ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install_deps: every package needed is installed (${wanted[*]})."
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install_deps: missing packages: ${missing[*]}; run this script as root or install sudo." >&2
  exit 1
fi

echo "install_deps: missing Debian packages: ${missing[*]}"
echo "install_deps: running: ${as_root[*]} apt-get update"
"${as_root[@]}" apt-get update -qq
echo "install_deps: running: ${as_root[*]} apt-get install -y --no-install-recommends ${missing[*]}"
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install_deps: done."
