#!/usr/bin/env bash
# The Debian package: built by scripts/package.sh (which runs lintian and fails on its errors),
# its fields and files, and its programs run from the unpacked tree: varnok-run --help, and the
# GUI on Qt's offscreen platform for a moment against the unpacked simulated module.
#   package_test.sh SOURCE_DIR BUILD_DIR
# Exit 77 (skipped) when the Debian packaging tools are missing, unless VARNOK_TESTS_SKIP_NOTHING is
# set (scripts/test.sh, and so CI, which installed them): then a missing tool fails the test.
set -euo pipefail
source_dir="$1"
build="$2"
fail() { echo "FAILED: $*" >&2; exit 1; }

for tool in dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (bash scripts/install-deps.sh installs it)"
    [ -n "${VARNOK_TESTS_SKIP_NOTHING:-}" ] && fail "$tool is missing where every test must run"
    exit 77
  fi
done

work="$(mktemp -d)"
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

deb="$(bash "$source_dir/scripts/package.sh" "$build" "$work/out")"
[ "$(basename "$deb")" = "varnok-test_1.0.0_amd64.deb" ] || fail "package named $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = varnok-test ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.0.0 ] || fail "version"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in fonts-ipafont-gothic libqt6widgets6 libqt6gui6 libsodium23 libc6 libstdc++6; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

listing="$(dpkg-deb -c "$deb")"
for file in ./usr/bin/Varnok_test ./usr/bin/varnok-run ./usr/bin/varnok-sim \
            ./usr/share/applications/varnok-test.desktop ./usr/share/pixmaps/varnok-test.xpm \
            ./usr/share/doc/varnok-test/copyright ./usr/share/doc/varnok-test/changelog.gz; do
  grep -q " $file\$" <<<"$listing" || fail "$file is not in the package"
done

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/varnok-test.desktop"
grep -qx 'Exec=Varnok_test' "$desktop" || fail "desktop entry runs something else"
grep -qx 'Name\[ja\]=Varnok テスト' "$desktop" || fail "desktop entry lacks its Japanese name"
grep -qx 'Categories=Development;Electronics;' "$desktop" || fail "desktop entry categories"
head -c 9 "$root/usr/share/pixmaps/varnok-test.xpm" | grep -q 'XPM' || fail "icon is not an XPM image"

"$root/usr/bin/varnok-run" --help >"$work/help.txt" || fail "varnok-run --help failed"
grep -q -- '--com' "$work/help.txt" || fail "varnok-run --help says nothing of --com"

# The GUI needs a port to open its window: the unpacked simulated module, in a private port folder.
export VARNOK_PORT_DIR="$work/ports" VARNOK_SYSFS_ROOT="$work/sysfs" VARNOK_CONFIG_DIR="$work/config"
export XDG_CONFIG_HOME="$work/xdg" QT_QPA_PLATFORM=offscreen
mkdir -p "$VARNOK_SYSFS_ROOT"
"$root/usr/bin/varnok-sim" --com 7 >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do [ -e "$VARNOK_PORT_DIR/COM7" ] && break; sleep 0.1; done
[ -e "$VARNOK_PORT_DIR/COM7" ] || fail "the unpacked varnok-sim registered no port: $(cat "$work/sim.log")"
status=0
timeout -s TERM 3 "$root/usr/bin/Varnok_test" >"$work/gui.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "the unpacked GUI ended early with status $status: $(cat "$work/gui.log")"
echo "package $deb: fields, files, lintian, varnok-run --help and the GUI checked"
