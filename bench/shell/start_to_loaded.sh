#!/usr/bin/env bash
# Cold start to page loaded: the product (built with TOVENMARK_APP_URL pointing
# at the local page) beside the floor program, in one hyperfine run, then the
# memory of each process tree at page load. Usage:
#   bench/shell/start_to_loaded.sh BUILD_DIR PORT
# where BUILD_DIR was configured with -DTOVENMARK_APP_URL=http://127.0.0.1:PORT/
# Needs a display (run under xvfb-run -a).
set -euo pipefail
build=${1:?build dir} port=${2:?port}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/fifo"
python3 "$here/bench_server.py" "$port" "$work/fifo" &
server=$!
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
product="$build/src/tovenmark/tovenmark-dev"
floor="$build/bench/shell/veyra-bench-floor"
hyperfine --warmup 2 --runs "${RUNS:-15}" \
  -n floor "$here/until_loaded.sh $work/fifo $work/floor.mem $floor http://127.0.0.1:$port/" \
  -n product "$here/until_loaded.sh $work/fifo $work/product.mem $product"
for name in floor product; do
  awk -v n="$name" '{s+=$1; c++} END {printf "%s: mean PSS of the process tree at page load %.1f MiB over %d runs\n", n, s/c/1024, c}' \
    "$work/$name.mem"
done
