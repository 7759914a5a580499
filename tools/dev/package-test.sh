#!/usr/bin/env bash
# Builds the game as a game maker ships it, packs it with cpack (Debian package and tarball) and checks
# that what was packed works on its own: the installed game boots headless on its installed content,
# and the installed validator passes that content.
#
#   tools/dev/package-test.sh [--system]
#
# The content packed is the demo pack with one category renamed, so a run that found the source tree's
# content instead of the installed one fails. With --system (as root) the .deb is also installed with
# apt-get, started from /usr/bin and removed again.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
system=0
[ "${1:-}" = "--system" ] && system=1

work="$root/build/package-test"
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work/content" "$work/root" "$work/data"' EXIT

# A game maker's own content: the demo with "Animals" called "Creatures".
cp -r assets "$work/content"
mv "$work/content/resources/Animals" "$work/content/resources/Creatures"
sed -i 's/"Animals"/"Creatures"/g' "$work/content"/streaming/*.json

build="$root/build/pkg"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTELLAPIX_TESTS=OFF -DSTELLAPIX_BENCH=OFF \
      -DSTELLAPIX_CONTENT="$work/content" >/dev/null
cmake --build "$build"
rm -f "$build"/stellapix-*.deb "$build"/stellapix-*.tar.gz
(cd "$build" && cpack -G "DEB;TGZ" >/dev/null)
deb=$(ls "$build"/stellapix_*.deb)
tgz=$(ls "$build"/stellapix-*.tar.gz)
echo "packed: $(basename "$deb") ($(du -h "$deb" | cut -f1)), $(basename "$tgz") ($(du -h "$tgz" | cut -f1))"

fail() { echo "package test: $*" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/stellapix ./usr/bin/stellapix-content ./usr/bin/stellapix-save \
         ./usr/share/stellapix/assets/scenes/build_list.json ./usr/share/applications/stellapix.desktop \
         ./usr/share/icons/hicolor/256x256/apps/stellapix.png; do
  grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libsdl2 <<<"$depends" || fail "the package does not depend on SDL2: $depends"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$root/packaging/stellapix.desktop"
fi

# Runs an installed game from PREFIX/bin, with a fresh data folder, and checks it played the packed content.
check_installed() {
  local bin="$1" data="$work/data"
  rm -rf "$data"
  "$bin/stellapix-content" validate >"$work/validate.txt" || fail "installed validator: $(tail -n 1 "$work/validate.txt")"
  printf 'frames 30\ndump\nscreenshot %s\n' "$work/level.png" |
    "$bin/stellapix" --script - --data "$data" --category Creatures >"$work/run.txt" 2>&1 ||
    fail "the installed game did not run: $(tail -n 3 "$work/run.txt")"
  grep -q '"currentDir":"Creatures"' "$work/run.txt" || fail "the installed game did not open the packed category"
  [ -s "$work/level.png" ] || fail "the installed game drew no picture"
}

# The Debian package, unpacked into a folder of its own, and the tarball, anywhere.
mkdir -p "$work/root/deb" "$work/root/tgz"
dpkg-deb -x "$deb" "$work/root/deb"
check_installed "$work/root/deb/usr/bin"
tar -xzf "$tgz" -C "$work/root/tgz"
check_installed "$(ls -d "$work"/root/tgz/stellapix-*/bin)"

if [ "$system" = 1 ]; then
  [ "$(id -u)" -eq 0 ] || fail "--system needs root"
  apt-get install -y -qq "$deb" >/dev/null
  trap 'apt-get remove -y -qq stellapix >/dev/null; rm -rf "$work/content" "$work/root" "$work/data"' EXIT
  check_installed /usr/bin
fi
echo "package test: the packed game boots on its own content ($( [ $system = 1 ] && echo 'installed with apt-get, ' )unpacked .deb and tarball)"
