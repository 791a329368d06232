#!/usr/bin/env bash
# The Debian package: built by scripts/package.sh (which runs lintian and fails on its errors and
# warnings), its fields and files, and its programs run from the unpacked tree: --version and
# --help; the manual pages (man reads them without a warning and they name every option --help
# lists), the AppStream data (appstreamcli validate), the bash completion of varnok-run (options,
# the COM numbers --list shows), and the GUI on Qt's offscreen platform for a moment against the
# unpacked simulated module.
#   package_test.sh SOURCE_DIR BUILD_DIR
# Exit 77 (skipped) when the Debian packaging tools are missing, unless VARNOK_TESTS_SKIP_NOTHING is
# set (scripts/test.sh, and so CI, which installed them): then a missing tool fails the test.
set -euo pipefail
source_dir="$1"
build="$2"
source "$(dirname "${BASH_SOURCE[0]}")/../support/test_script.sh"

skip_without_tools "bash scripts/install-deps.sh" dpkg-deb dpkg-shlibdeps lintian man appstreamcli

work="$(mktemp -d)"
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

version="$(sed -n 's/^VARNOK_VERSION_TEXT:INTERNAL=//p' "$build/CMakeCache.txt")"
deb="$(bash "$source_dir/scripts/package.sh" "$build" "$work/out" 2>"$work/package.log")" ||
  fail "package.sh (lintian included) failed: $(cat "$work/package.log")"
[ "$(basename "$deb")" = "varnok-test_${version}_amd64.deb" ] || fail "package named $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = varnok-test ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in fonts-ipafont-gothic libqt6widgets6 libqt6gui6 libsodium23 libc6 libstdc++6; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

listing="$(dpkg-deb -c "$deb")"
for file in ./usr/bin/Varnok_test ./usr/bin/varnok-run ./usr/bin/varnok-sim \
            ./usr/share/applications/varnok-test.desktop ./usr/share/pixmaps/varnok-test.xpm \
            ./usr/share/icons/hicolor/64x64/apps/varnok-test.png \
            ./usr/share/doc/varnok-test/copyright ./usr/share/doc/varnok-test/changelog.gz \
            ./usr/share/doc/varnok-test/test-items-file.md \
            ./usr/share/man/man1/Varnok_test.1.gz ./usr/share/man/man1/varnok-run.1.gz \
            ./usr/share/man/man1/varnok-sim.1.gz ./usr/share/bash-completion/completions/varnok-run \
            ./usr/share/metainfo/com.example.varnok_test.metainfo.xml; do
  grep -q " $file\$" <<<"$listing" || fail "$file is not in the package"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/varnok-test.desktop"
grep -qx 'Exec=Varnok_test' "$desktop" || fail "desktop entry runs something else"
grep -qx 'Name\[ja\]=Varnok テスト' "$desktop" || fail "desktop entry lacks its Japanese name"
grep -qx 'Categories=Development;Electronics;' "$desktop" || fail "desktop entry categories"
head -c 9 "$root/usr/share/pixmaps/varnok-test.xpm" | grep -q 'XPM' || fail "icon is not an XPM image"
# PNG icons of at least 64 pixels in the hicolor theme, each of the size its folder names.
for size in 64 128; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/varnok-test.png"
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG image"
  [ "$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')" = "$size $size" ] ||
    fail "$png is not $size x $size"
  # Read as a viewer reads it: every chunk's CRC, the pixels inflated (RGBA rows), some opaque.
  python3 - "$png" "$size" <<'PYTHON' || fail "$png does not read as a PNG image"
import struct, sys, zlib
data, size = open(sys.argv[1], "rb").read(), int(sys.argv[2])
at, idat, types = 8, b"", []
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    assert struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0] == zlib.crc32(kind + body), kind
    types.append(kind)
    idat += body if kind == b"IDAT" else b""
    at += 12 + length
assert types[0] == b"IHDR" and types[-1] == b"IEND", types
assert data[24:26] == bytes([8, 6]), "not 8-bit RGBA"
pixels = zlib.decompress(idat)
row = 1 + 4 * size
assert len(pixels) == size * row, len(pixels)
assert any(pixels[y * row + 1 + 4 * x + 3] for y in range(size) for x in range(size)), "all transparent"
PYTHON
done

"$root/usr/bin/varnok-run" --help >"$work/help.txt" || fail "varnok-run --help failed"
grep -q -- '--com' "$work/help.txt" || fail "varnok-run --help says nothing of --com"
for program in varnok-run varnok-sim; do
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
done

# The manual pages: gzip -9n, read by man without a warning, every option of --help an entry.
for program in Varnok_test varnok-run varnok-sim; do
  page="$root/usr/share/man/man1/$program.1.gz"
  gzip -t "$page" || fail "$program.1.gz is no gzip file"
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
  [ -z "$warnings" ] || fail "man warns about $program.1: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "$program.1 shows no NAME"
  zcat "$page" | grep -q "^\.TH .* \"varnok-test $version\"" || fail "$program.1 is not of version $version"
  [ "$program" = Varnok_test ] && continue
  # An entry's tag line: \fB\-\-name\fR, then the value's name, if any.
  for option in $("$root/usr/bin/$program" --help | sed -n 's/^  \(--[a-z0-9-]*\).*/\1/p'); do
    zcat "$page" | TAG="\\fB${option//-/\\-}\\fR" awk 'index($0, ENVIRON["TAG"]) == 1 { found = 1 } END { exit !found }' ||
      fail "$program.1 has no entry for $option"
  done
done

# The AppStream data: valid, for the desktop entry, of this version, with both summaries.
metainfo="$root/usr/share/metainfo/com.example.varnok_test.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.log")"
grep -q '<launchable type="desktop-id">varnok-test.desktop</launchable>' "$metainfo" || fail "metainfo launchable"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"
# No address that cannot be reached (validation with the network fails on it).
! grep -q 'example\.com' "$metainfo" || fail "metainfo points at a placeholder host"
grep -q '<summary>' "$metainfo" && grep -q '<summary xml:lang="ja">' "$metainfo" || fail "metainfo summaries"

# The GUI needs a port to open its window: the unpacked simulated module, in a private port folder.
export VARNOK_PORT_DIR="$work/ports" VARNOK_SYSFS_ROOT="$work/sysfs" VARNOK_CONFIG_DIR="$work/config"
export XDG_CONFIG_HOME="$work/xdg" QT_QPA_PLATFORM=offscreen
# A machine without serial hardware: an empty tty class, so that the simulated module is the one port.
mkdir -p "$VARNOK_SYSFS_ROOT/class/tty"
"$root/usr/bin/varnok-sim" --com 7 >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$VARNOK_PORT_DIR/COM7" ] && break; sleep 0.1; done
[ -e "$VARNOK_PORT_DIR/COM7" ] || fail "the unpacked varnok-sim registered no port: $(cat "$work/sim.log")"

# The bash completion of varnok-run, as bash calls it: the words so far, the last one being
# completed; the program is the unpacked one (it lists its options and ports).
completion="$root/usr/share/bash-completion/completions/varnok-run"
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _varnok_run; for word in "${COMPREPLY[@]}"; do echo "$word"; done' \
    _ "$completion" "$root/usr/bin/varnok-run" "$@" | sort | tr '\n' ' '
}
check_completion() {
  local expected="$1"
  shift
  local got
  got="$(complete_words "$@")"
  [ "$got" = "$expected" ] || fail "completing varnok-run $*: '$got', not '$expected'"
}
check_completion "--timestamps " --ti
check_completion "--version " --vers
check_completion "--help " --he
check_completion "7 " --com ""
check_completion "1 10 11 12 13 14 15 16 17 " --all --item 1
# File names after --items, and the items of the file given on the line after --item.
printf 'item = own\ncommand = AT\ntimeout = 1000\n' >"$work/own-items.txt"
check_completion "$work/own-items.txt " --items "$work/own-items."
check_completion "18 " --items "$work/own-items.txt" --item 18
check_completion "kddi " --com 7 --network k
check_completion "" --apn ""
mkdir -p "$work/logs-a" && touch "$work/logs-b"
check_completion "$work/logs-a " --log-dir "$work/logs-"
status=0
timeout -s TERM 3 "$root/usr/bin/Varnok_test" >"$work/gui.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the unpacked GUI ended early with status $status: $(cat "$work/gui.log")"
echo "package $deb: fields, files, lintian, varnok-run --help and the GUI checked"
