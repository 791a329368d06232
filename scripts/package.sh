#!/usr/bin/env bash
# Builds the Debian package varnok-test_<version>_<arch>.deb from a build tree:
#   bash scripts/package.sh [BUILD_DIR [OUTPUT_DIR]]      (defaults: build, the build tree)
# The programs are built in a tree of their own, BUILD_DIR/package-build, from the same sources and
# with the distribution's hardening flags (dpkg-buildflags with every hardening feature: fortified
# functions, stack protector, format checks, relro and bind-now), installed with the prefix /usr into
# a staging folder, stripped, and packed with their manual pages, the desktop entry with its icon and AppStream
# data, the bash completion of varnok-run, copyright and changelog. The dependencies are those of the
# libraries the programs link (dpkg-shlibdeps) and the Japanese font. lintian checks the package
# when it is installed, and a warning fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build="$(realpath "${1:-build}")"
out="$(realpath "${2:-$build}")"

for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags; do
  command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
[ -f "$build/CMakeCache.txt" ] || { echo "package.sh: $build is not a build tree (bash scripts/build.sh)" >&2; exit 1; }

version="$(sed -n 's/^VARNOK_VERSION_TEXT:INTERNAL=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || { echo "package.sh: $build has no version; configure it again" >&2; exit 1; }
arch="$(dpkg --print-architecture)"
deb="$out/varnok-test_${version}_${arch}.deb"

# The package's own build tree: the configuration of BUILD_DIR (its compiler launcher) and the
# distribution's flags; no tests.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
launcher="$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build/CMakeCache.txt")"
package_build="$build/package-build"
cmake -S "$source_dir" -B "$package_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOK_BUILD_TESTS=OFF \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_C_COMPILER_LAUNCHER="$launcher" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$package_build" --target Varnok_test varnok-run varnok-sim varnok_icon_xpm varnok_man_pages \
  varnok_bash_completion >/dev/null

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
root="$stage/root"
umask 022
DESTDIR="$root" cmake --install "$package_build" --prefix /usr --component varnok_package >/dev/null
for program in Varnok_test varnok-run varnok-sim; do
  [ -x "$root/usr/bin/$program" ] || { echo "package.sh: $program was not built" >&2; exit 1; }
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$root/usr/bin/$program"
done
gzip -9n -c packaging/changelog > "$root/usr/share/doc/varnok-test/changelog.gz"
gzip -9n "$root"/usr/share/man/man1/*.1
find "$root" -type d -exec chmod 0755 {} +
find "$root/usr/share" -type f -exec chmod 0644 {} +
chmod 0755 "$root"/usr/bin/*

# dpkg-shlibdeps reads the package's name from a debian/control in its working folder.
mkdir -p "$stage/debian"
printf 'Source: varnok-test\n\nPackage: varnok-test\nArchitecture: any\n' > "$stage/debian/control"
shlibs="$(cd "$stage" && dpkg-shlibdeps -O -e root/usr/bin/Varnok_test -e root/usr/bin/varnok-run \
            -e root/usr/bin/varnok-sim 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
[ -n "$shlibs" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$root/DEBIAN"
cat > "$root/DEBIAN/control" <<CONTROL
Package: varnok-test
Version: $version
Architecture: $arch
Maintainer: Varnok test developers <varnok-test@example.com>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $shlibs, fonts-ipafont-gothic
Section: electronics
Priority: optional
Description: test utility for LTE-M modem modules on a serial port
 Varnok test drives an LTE-M cellular modem module attached to a serial
 port with AT commands and runs eighteen built-in test items: APN
 registration, firmware revision, signal strength, the module clock, SMS,
 GNSS positioning, a TCP client and the power-saving modes PSM and eDRX.
 .
 The package holds the Japanese GUI Varnok_test, the headless runner
 varnok-run for test benches and CI, and the simulated module varnok-sim.
CONTROL
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum > DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >&2
else
  echo "package.sh: lintian is not installed; the package was not checked" >&2
fi
