#!/usr/bin/env bash
# Builds the Debian package of the product from a Release build (build-release/)
# and says where it is, how large it is and how much it takes once installed.
#   scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --package

bash scripts/cmake-configure.sh build-release -DCMAKE_BUILD_TYPE=Release \
  -DVEYRA_BUILD_TESTS=OFF -DVEYRA_BUILD_BENCHMARKS=OFF
cmake --build build-release -j "$(nproc)"
bash scripts/make-package.sh build-release
