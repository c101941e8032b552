#!/usr/bin/env bash
# The Debian package as a user gets it: cpack builds it from the build
# folder, dpkg -x unpacks it into a scratch root, and every program runs
# --version from there; the man pages and the desktop entry must be in it.
#   package_test.sh BUILD_DIR VERSION PROGRAM...
set -euo pipefail
build_dir=$1
version=$2
shift 2
programs=("$@")

fail() {
  echo "package test: $*" >&2
  exit 1
}

for tool in cpack dpkg dpkg-deb desktop-file-validate; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing; scripts/install_deps.sh test installs it (cpack comes with cmake, dpkg-deb with dpkg, desktop-file-validate with desktop-file-utils)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
packages=("$scratch"/package/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single .deb: ${packages[*]}"
dpkg -x "${packages[0]}" "$scratch/root"
echo "package test: ${packages[0]##*/} unpacked"

mkdir "$scratch/work"
for program in "${programs[@]}"; do
  binary=$scratch/root/usr/bin/$program
  [ -x "$binary" ] || fail "the package holds no /usr/bin/$program"
  [ -f "$scratch/root/usr/share/man/man1/$program.1" ] || fail "the package holds no man page for $program"
  if ! said=$(cd "$scratch/work" && "$binary" --version </dev/null); then
    fail "$program --version from the package failed: $said"
  fi
  [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] && [[ $said == *" $version"* ]] ||
    fail "$program --version from the package said '$said', not one line with version $version"
  echo "package test: $said"
done
[ -z "$(ls -A "$scratch/work")" ] || fail "--version wrote files: $(ls -A "$scratch/work")"

entry=$scratch/root/usr/share/applications/glymr.desktop
[ -f "$entry" ] || fail "the package holds no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=glymr %f' "$entry" || fail "the desktop entry does not open the chosen file with glymr"
grep -qx 'Terminal=false' "$entry" || fail "the desktop entry asks for a terminal"
! grep -q '^MimeType=' "$entry" || fail "the desktop entry claims file types"
echo "package test: passed"
