#!/usr/bin/env bash
# Packs the game with cpack (Debian package and tarball) and checks that what was packed works on its
# own: each is unpacked into a scratch root (dpkg-deb -x, tar; nothing is installed on the system), the
# installed validator passes the installed content, and the installed game boots headless on it through
# the first start's language chooser to the main menu and into the first level.
#
#   tools/dev/package-test.sh [--system]    builds a Release game as a game maker ships it, with the
#                                           demo content's "Animals" renamed "Creatures" at build time
#   tools/dev/package-test.sh --build DIR   packs the game already built in DIR (the suite step uses
#                                           the CI build) and renames the category in the unpacked copy
#
# Either way the category is renamed only where the installed game must read it, so a game that found
# the source tree's content instead fails. With --system (as root) the .deb is also installed with
# apt-get, started from /usr/bin and removed again. Scratch files go to $STELLAPIX_REPORTS/package-test
# when that is set, else build/package-test.
set -euo pipefail
cd "$(dirname "$0")/../.."
root="$PWD"
system=0
prebuilt=""
case "${1:-}" in
  --system) system=1 ;;
  --build) prebuilt="$(cd "${2:?--build needs the build folder}" && pwd)" ;;
  "") ;;
  *) echo "usage: $0 [--system | --build DIR]" >&2; exit 2 ;;
esac

work="${STELLAPIX_REPORTS:-$root/build}/package-test"
rm -rf "$work" && mkdir -p "$work"
trap 'rm -rf "$work/content" "$work/root" "$work/data" "$work/_CPack_Packages"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

# A game maker's own content: the demo with "Animals" called "Creatures".
rename_category() {
  mv "$1/resources/Animals" "$1/resources/Creatures"
  sed -i 's/"Animals"/"Creatures"/g' "$1"/streaming/*.json
}

if [ -n "$prebuilt" ]; then
  build="$prebuilt"
  [ -x "$build/bin/stellapix" ] || fail "$build holds no built game"
else
  cp -r assets "$work/content"
  rename_category "$work/content"
  build="$root/build/pkg"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTELLAPIX_TESTS=OFF -DSTELLAPIX_BENCH=OFF \
        -DSTELLAPIX_CONTENT="$work/content" >/dev/null
  cmake --build "$build"
fi
# The packages go next to the scratch files, never into the build folder the suite shares.
(cd "$build" && cpack -G "DEB;TGZ" -B "$work" >/dev/null)
deb=$(ls "$work"/stellapix_*.deb)
tgz=$(ls "$work"/stellapix-*.tar.gz)
echo "packed: $(basename "$deb") ($(du -h "$deb" | cut -f1)), $(basename "$tgz") ($(du -h "$tgz" | cut -f1))"

contents=$(dpkg-deb -c "$deb")
for f in ./usr/bin/stellapix ./usr/bin/stellapix-content ./usr/bin/stellapix-save \
         ./usr/share/stellapix/assets/scenes/build_list.json ./usr/share/applications/stellapix.desktop \
         ./usr/share/icons/hicolor/256x256/apps/stellapix.png; do
  grep -q " $f\$" <<<"$contents" || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2 libsdl2-mixer libcurl4; do
  grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
done
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$root/packaging/stellapix.desktop"
fi

# Runs an installed game from PREFIX/bin as a new player would: a fresh data folder, the language
# chooser, the main menu, the first category of the list. Run from the scratch folder, so the working
# directory offers no content either.
check_installed() {
  local bin="$1" data="$work/data" shots="$work/shots/$2"
  rm -rf "$data" && mkdir -p "$shots"
  "$bin/stellapix-content" validate >"$work/validate.txt" || fail "installed validator: $(tail -n 1 "$work/validate.txt")"
  cat >"$work/boot.txt" <<EOF
frames 30
tap Field/english
frames 30
expect scene 0
screenshot $shots/menu.png
tap play
frames 30
tap Content/DirectoryButton[0]
wait 2
expect scene 1
dump
screenshot $shots/level.png
EOF
  (cd "$work" && "$bin/stellapix" --headless --script - --data "$data" <"$work/boot.txt" >"$work/run.txt" 2>&1) ||
    fail "the installed game did not reach the first level: $(grep -m 3 -i 'error\|fail' "$work/run.txt")"
  grep -q '"currentDir":"Creatures"' "$work/run.txt" || fail "the installed game did not open the installed category"
  # Nothing at all may come from the source tree (fonts, scenes, pictures): on another machine it is not there.
  if command -v strace >/dev/null 2>&1; then
    rm -rf "$data"
    (cd "$work" && strace -f -qq -e trace=open,openat -o "$work/opens.txt" \
       "$bin/stellapix" --headless --script - --data "$data" <"$work/boot.txt" >/dev/null 2>&1) ||
      fail "the installed game failed under strace"
    # The scratch folder (the unpacked install, the data folder) may itself lie inside the tree.
    local read_from_tree
    read_from_tree=$(grep -F "\"$root/" "$work/opens.txt" | grep -vF "\"$work/" | grep -v ENOENT || true)
    [ -z "$read_from_tree" ] || fail "the installed game read the source tree: $(head -n 3 <<<"$read_from_tree")"
  fi
  [ -s "$shots/menu.png" ] && [ -s "$shots/level.png" ] || fail "the installed game drew no picture"
}

# The Debian package, unpacked into a folder of its own, and the tarball, anywhere.
mkdir -p "$work/root/deb" "$work/root/tgz"
dpkg-deb -x "$deb" "$work/root/deb"
if [ -n "$prebuilt" ]; then rename_category "$work/root/deb/usr/share/stellapix/assets"; fi
check_installed "$work/root/deb/usr/bin" deb
tar -xzf "$tgz" -C "$work/root/tgz"
tgzroot=$(ls -d "$work"/root/tgz/stellapix-*)
if [ -n "$prebuilt" ]; then rename_category "$tgzroot/share/stellapix/assets"; fi
check_installed "$tgzroot/bin" tgz

if [ "$system" = 1 ]; then
  [ "$(id -u)" -eq 0 ] || fail "--system needs root"
  apt-get install -y -qq "$deb" >/dev/null
  trap 'apt-get remove -y -qq stellapix >/dev/null; rm -rf "$work/content" "$work/root" "$work/data" "$work/_CPack_Packages"' EXIT
  check_installed /usr/bin system
fi
echo "package test: the packed game boots on its own content to the menu and a level ($( [ $system = 1 ] && echo 'installed with apt-get, ' )unpacked .deb and tarball)"
