#!/usr/bin/env bash
# The configure step of the project's own builds: Ninja, warnings as errors,
# and ccache, so that a rebuild on a machine that built before (CI on a reused
# machine, a developer's tree) compiles only what changed.
#   scripts/cmake-configure.sh BUILD_DIR [CMAKE ARGS...]
set -euo pipefail
build_dir=$1
shift
top=$(cd "$(dirname "$0")/.." && pwd)

launcher=()
if command -v ccache >/dev/null; then
  # Paths below the folder that holds this tree are hashed relative to it, so
  # clones beside each other share their cache entries. ccache reads its
  # settings at each compile, so they travel in the launcher itself.
  ccache_launcher="env;CCACHE_BASEDIR=$(dirname "$top");CCACHE_NOHASHDIR=1;ccache"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$ccache_launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache_launcher")
fi
cmake -S "$top" -B "$build_dir" -G Ninja -DVEYRA_WARNINGS_AS_ERRORS=ON "${launcher[@]}" "$@"
