#!/usr/bin/env bash
# Packs an already built tree into the Debian package (CPack), into
# BUILD_DIR/package/, and reports its name, its size and its installed size.
# scripts/package.sh calls it on a Release build; the tests on their own build.
#   scripts/make-package.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "$1" && pwd)

rm -f "$build_dir"/package/*.deb
cpack --config "$build_dir/CPackConfig.cmake" -B "$build_dir/package" >"$build_dir/package.log" 2>&1 || {
  cat "$build_dir/package.log" >&2
  exit 1
}
deb=$(ls "$build_dir"/package/*.deb)
installed_kib=$(dpkg-deb -f "$deb" Installed-Size)
echo "package: $deb"
echo "package size: $(stat -c %s "$deb") bytes; installed size: ${installed_kib} KiB"
