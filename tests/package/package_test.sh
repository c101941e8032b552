#!/usr/bin/env bash
# The Debian package as a user gets it: cpack builds it from the build
# folder, lintian finds no error in it, dpkg -x unpacks it into a scratch
# root, and every program runs --version from there; the compressed man
# pages, the copyright file, the changelog and the desktop entry with its
# icon must be in it.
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

for tool in cpack dpkg dpkg-deb desktop-file-validate lintian; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing; scripts/install_deps.sh test installs it (cpack comes with cmake, dpkg-deb with dpkg, desktop-file-validate with desktop-file-utils, lintian with lintian)"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log" >&2
  fail "cpack -G DEB failed"
fi
packages=("$scratch"/package/*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "cpack made no single .deb: ${packages[*]}"

# Errors only (--fail-on error, status 2): lintian's warnings and notes
# are left to judgement. Status 1 is lintian failing to look at all.
lintian_status=0
lintian --fail-on error --tag-display-limit 0 "${packages[0]}" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
if [ "$lintian_status" -eq 1 ]; then
  cat "$scratch/lintian.log" >&2
  fail "lintian could not check ${packages[0]##*/}"
fi
if [ "$lintian_status" -ne 0 ] || grep -q '^E: ' "$scratch/lintian.log"; then
  grep '^E: ' "$scratch/lintian.log" >&2 || cat "$scratch/lintian.log" >&2
  fail "lintian reports errors in ${packages[0]##*/}"
fi
echo "package test: lintian reports no error"

dpkg -x "${packages[0]}" "$scratch/root"
echo "package test: ${packages[0]##*/} unpacked"

mkdir "$scratch/work"
for program in "${programs[@]}"; do
  binary=$scratch/root/usr/bin/$program
  [ -x "$binary" ] || fail "the package holds no /usr/bin/$program"
  gzip -t "$scratch/root/usr/share/man/man1/$program.1.gz" 2>/dev/null ||
    fail "the package holds no compressed man page for $program"
  if ! said=$(cd "$scratch/work" && "$binary" --version </dev/null); then
    fail "$program --version from the package failed: $said"
  fi
  [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] && [[ $said == *" $version"* ]] ||
    fail "$program --version from the package said '$said', not one line with version $version"
  echo "package test: $said"
done
[ -z "$(ls -A "$scratch/work")" ] || fail "--version wrote files: $(ls -A "$scratch/work")"

docs=$scratch/root/usr/share/doc/glymmer
grep -qx 'License: Expat' "$docs/copyright" 2>/dev/null || fail "the package holds no copyright file with the licence"
newest=$(gzip -dc "$docs/changelog.gz" 2>/dev/null | head -n 1) || true
[[ $newest == "glymmer ($version) "* ]] ||
  fail "the changelog's newest entry is '$newest', not one for version $version"

entry=$scratch/root/usr/share/applications/glymr.desktop
[ -f "$entry" ] || fail "the package holds no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx 'Exec=glymr %f' "$entry" || fail "the desktop entry does not open the chosen file with glymr"
grep -qx 'Terminal=false' "$entry" || fail "the desktop entry asks for a terminal"
! grep -q '^MimeType=' "$entry" || fail "the desktop entry claims file types"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$icon" ] && [ -f "$scratch/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the desktop entry's icon '$icon' is not in the package"
echo "package test: passed"
