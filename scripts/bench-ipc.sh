#!/usr/bin/env bash
# Builds and runs the bridge benchmark: the page bridge in the real shell
# beside a bare WebKitGTK floor, in one process (bench/ipc/bridge_bench.cpp),
# then the load run (10,000 calls in flight from one page). Not part of the
# test command.
#   scripts/bench-ipc.sh [BUILD_DIR] [--rounds N] [--calls N] [--bursts N] [--no-load] [--no-timing]
# BUILD_DIR (default build) is configured as a Release build when it has no
# cache yet. Runs on DISPLAY, or on an Xvfb of its own (the first free
# display from :91 on), which it stops at the end. The floor shares the
# process, so it gets the renderer the shell picks.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=build
if [[ $# -gt 0 && $1 != --* ]]; then build=$1; shift; fi
rounds=5 calls=10000 bursts=3 timing=1 load=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --calls) calls=$2; shift 2 ;;
    --bursts) bursts=$2; shift 2 ;;
    --no-load) load=0; shift ;;
    --no-timing) timing=0; shift ;;
    *) echo "bench-ipc.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
cd "$top"
if [[ ! -f $build/CMakeCache.txt ]]; then
  bash scripts/cmake-configure.sh "$build" -DCMAKE_BUILD_TYPE=Release
fi
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" ||
  echo "bench-ipc.sh: note: $build is not a Release build" >&2
nice cmake --build "$build" -j2 --target veyra-bench-bridge
program="$build/bench/ipc/veyra-bench-bridge"

xvfb=
cleanup() { [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z ${DISPLAY:-} ]]; then
  for n in $(seq 91 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
    if [[ -e /tmp/.X11-unix/X$n ]]; then export DISPLAY=":$n"; break; fi
    kill "$xvfb" 2>/dev/null || true
    xvfb=
  done
  [[ -n ${DISPLAY:-} ]] || { echo "bench-ipc.sh: no X display could be started" >&2; exit 1; }
fi
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
if (( timing )); then "$program" --rounds "$rounds" || status=1; fi
if (( load )); then "$program" --load --calls "$calls" --bursts "$bursts" || status=1; fi
exit $status
