#!/usr/bin/env bash
# Installs what the build needs, builds the product and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target tovenmark-dev

cat <<'MSG'
tovenmark-dev is built (build/src/tovenmark/tovenmark-dev), but it has no real
window yet: the window and its web view arrive with the GTK 3 + WebKitGTK
facility. Nothing is started.
MSG
