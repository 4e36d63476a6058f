#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test: the normal build
# (unit, integration, the end-to-end tests of the real GTK shell, which start
# their own Xvfb, and the Debian package, packed from this same build and
# checked unpacked in a temporary root), then the same tests but the package's
# in the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test

jobs=$(nproc)

echo "== normal build"
bash scripts/cmake-configure.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
# The WebDriver test's client (selenium-webdriver), pinned by its lock file,
# installed beside the test in the build folder.
npm ci --prefix build/tests/e2e/webdriver --no-audit --no-fund
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build (ASan + UBSan)"
bash scripts/cmake-configure.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVEYRA_SANITIZE=ON -DVEYRA_BUILD_BENCHMARKS=OFF
# Only the programs its tests run: no benchmarks, no tools nobody runs here,
# no second product for the WebDriver test, which runs in the normal build.
cmake --build build-asan -j "$jobs" --target veyra_test_programs
# The suppression file holds one false positive of the real shell (WebKit has no RTTI).
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/ubsan.supp
# Everything but the real shell, with the leak checker.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE e2e
# The real shell: GTK, GLib and WebKit keep allocations for the life of the
# process, which the leak checker would report, so there only memory errors and
# undefined behaviour stop a test. The WebDriver session runs in the normal
# build above.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --test-dir build-asan --output-on-failure -j "$jobs" -L e2e \
  -E webdriver
