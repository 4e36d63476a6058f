#!/usr/bin/env bash
# Builds and runs the body-flood benchmark (body_flood.cpp): a page sends
# 24 x 31 MiB bodies at once while it times a small call; prints the host's
# peak resident memory, how the bodies were answered, the small calls' round
# trips and the time from closing the window to the loop's end. Not part of
# the test command.
#   bench/ipc/body_flood.sh [BUILD_DIR] [--count N] [--mib M]
# Runs on DISPLAY, or on an Xvfb of its own (the first free display from :91).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=build
if [[ $# -gt 0 && $1 != --* ]]; then build=$1; shift; fi
cd "$top"
nice cmake --build "$build" -j2 --target veyra-bench-body-flood
program="$build/bench/ipc/veyra-bench-body-flood"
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
  [[ -n ${DISPLAY:-} ]] || { echo "body_flood.sh: no X display could be started" >&2; exit 1; }
fi
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$program" "$@"
