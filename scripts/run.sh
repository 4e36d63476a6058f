#!/usr/bin/env bash
# Installs what the build needs, builds the product and starts it. On a machine
# without a display it starts it under Xvfb (a virtual display) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

bash scripts/cmake-configure.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target tovenmark-dev

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/src/tovenmark/tovenmark-dev
fi
if ! command -v xvfb-run >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth
fi
echo "run: no display here; starting tovenmark-dev under Xvfb (a virtual display, nothing is shown on screen)"
exec xvfb-run -a -s "-screen 0 1920x1080x24" build/src/tovenmark/tovenmark-dev
