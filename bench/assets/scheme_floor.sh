#!/usr/bin/env bash
# The "veyra" asset scheme fetched from a page, beside a bare WebKitGTK program
# whose scheme answers the same bytes from memory: the product's page and a
# 1 MiB compressible script, each fetched in turn by the same driver page
# (scheme_page.hpp), timed in the page until the body is read. The two
# programs run interleaved, ROUNDS times each, taking turns at going first,
# with a pause after each run so that the web and network processes of one
# have left the cores before the other starts; each run prints the median and
# lowest of its batch means, in ms per fetch. Builds nothing.
#   bench/assets/scheme_floor.sh BUILD_DIR [ROUNDS]
# Runs on DISPLAY, or under xvfb-run -a when there is none.
set -euo pipefail
build=${1:?usage: scheme_floor.sh BUILD_DIR [ROUNDS]}
rounds=${2:-3}
floor="$build/bench/assets/veyra-bench-scheme-floor"
ours="$build/bench/assets/veyra-bench-scheme"
for program in "$floor" "$ours"; do
  [[ -x $program ]] || { echo "scheme_floor.sh: $program is missing; build it first" >&2; exit 2; }
done
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$rounds"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
# The runtime turns the DMA-BUF renderer off where there is no render node;
# give both the same renderer unless the caller chose one.
if [[ -z ${WEBKIT_DISABLE_DMABUF_RENDERER+set} ]] && ! ls /dev/dri/renderD* >/dev/null 2>&1; then
  export WEBKIT_DISABLE_DMABUF_RENDERER=1
fi
for round in $(seq "$rounds"); do
  echo "round $round"
  if ((round % 2)); then order=("$floor" "$ours"); else order=("$ours" "$floor"); fi
  for program in "${order[@]}"; do
    timeout 120 "$program"
    sleep 1
  done
done
