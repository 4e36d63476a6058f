#!/usr/bin/env bash
# The Debian package as made from this build: exactly the expected files, its
# control fields, a stripped executable with the bundle marker "DEB", a desktop
# file and AppStream data that their validators accept, and dependencies apt
# can resolve on this Debian 12.
#   check_package.sh PACKAGE_DIR EXPECTED_FILES IDENTIFIER
set -euo pipefail
package_dir=$1
expected=$2
id=$3

fail() { echo "check_package: $*" >&2; exit 1; }

shopt -s nullglob
debs=("$package_dir"/*.deb)
((${#debs[@]} == 1)) || fail "expected one package in $package_dir, found ${#debs[@]}"
deb=$(realpath "${debs[0]}")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

echo "== files"
diff -u "$expected" <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort) ||
  fail "the package's files differ from $expected"

echo "== control"
[[ $(dpkg-deb -f "$deb" Package) == tovenmark-dev ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == 1.0.0 ]] || fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Computed from the ELF files: WebKitGTK, GTK and the C++ runtime at least.
for library in libwebkit2gtk-4.1-0 libgtk-3-0 libstdc++6 libc6; do
  [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
    fail "Depends lacks $library"
done
echo "size: $(stat -c %s "$deb") bytes; installed size: $(dpkg-deb -f "$deb" Installed-Size) KiB"

dpkg-deb -x "$deb" "$root"
exe=$root/usr/bin/tovenmark-dev
extension=$root/usr/lib/veyra/web-extensions/libveyra-script-messages.so

echo "== stripped, marked"
for elf in "$exe" "$extension"; do
  if readelf -S --wide "$elf" | grep -Eq '\.(debug_info|symtab) '; then fail "$elf is not stripped"; fi
done
[[ $(grep -c -a __VEYRA_BUNDLE_TYPE_VAR_DEB "$exe") == 1 ]] || fail "the bundle marker does not say DEB"
if grep -q -a __VEYRA_BUNDLE_TYPE_VAR_UNK "$exe"; then fail "an unmarked bundle marker is left"; fi

echo "== desktop file, AppStream data"
desktop=$root/usr/share/applications/$id.desktop
desktop-file-validate "$desktop"
grep -qx "StartupWMClass=$id" "$desktop" || fail "StartupWMClass is not the identifier"
grep -qx "Exec=/usr/bin/tovenmark-dev" "$desktop" || fail "Exec is not the installed executable"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not the identifier"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml"

echo "== apt resolves it"
apt-get install --simulate --no-install-recommends "$deb" >"$root/apt.log" 2>&1 || {
  cat "$root/apt.log" >&2
  fail "apt-get cannot install the package"
}
grep -E '^(Inst|Conf) tovenmark-dev ' "$root/apt.log"
echo "check_package: all checks passed"
