#!/usr/bin/env bash
# IPC round-trip latency of the runtime beside a bare WebKitGTK program: both
# load page.html from a local server and time, on the host, (a) a posted small
# JSON message answered by script evaluation and (b) a 1 MiB POST to an "echo"
# scheme answered with 1 MiB. The two programs run interleaved, ROUNDS times
# each; the table gives, per transport and program, the median over rounds of
# each run's median and p99 and of the CPU time per round trip of the
# program's process tree, and the ratios ours / floor. Builds nothing.
# Usage:
#   bench/ipc/latency.sh BUILD_DIR [ROUNDS] [program options...]
# e.g. bench/ipc/latency.sh build 5 --small 2000 --large 200
# Program options: --small N --small-warmup N --large N --large-warmup N --timeout S.
# Runs on DISPLAY, or under xvfb-run -a when there is none.
set -euo pipefail
build=${1:?usage: latency.sh BUILD_DIR [ROUNDS] [program options...]}
rounds=${2:-3}
shift $(( $# >= 2 ? 2 : 1 ))
here=$(cd "$(dirname "$0")" && pwd)
floor="$build/bench/ipc/veyra-bench-ipc-floor"
ours="$build/bench/ipc/veyra-bench-ipc"
for program in "$floor" "$ours"; do
  [[ -x $program ]] || { echo "latency.sh: $program is missing; build it first" >&2; exit 2; }
done
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$rounds" "$@"
fi

work=$(mktemp -d)
server=
trap '[[ -n $server ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
python3 "$here/page_server.py" > "$work/port" &
server=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
[[ -s $work/port ]] || { echo "latency.sh: the page server did not start" >&2; exit 1; }
url="http://127.0.0.1:$(head -n1 "$work/port")/page.html"
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"
# The runtime turns WebKitGTK's DMA-BUF renderer off on machines without a DRM
# render node (and with the proprietary NVIDIA driver on X11); give the floor
# the same renderer, so that the two differ only in the host's code. A value
# set by the caller stands for both.
if [[ -z ${WEBKIT_DISABLE_DMABUF_RENDERER:-}${WEBKIT_DISABLE_COMPOSITING_MODE:-} ]] &&
   { ! compgen -G '/dev/dri/renderD*' > /dev/null || { [[ -e /proc/driver/nvidia ]] && [[ -z ${WAYLAND_DISPLAY:-} ]]; }; }; then
  export WEBKIT_DISABLE_DMABUF_RENDERER=1
fi
echo "renderer for both: WEBKIT_DISABLE_DMABUF_RENDERER=${WEBKIT_DISABLE_DMABUF_RENDERER:-unset}" \
     "WEBKIT_DISABLE_COMPOSITING_MODE=${WEBKIT_DISABLE_COMPOSITING_MODE:-unset}" >&2

run() {  # run ROUND NAME PROGRAM
  local out
  if ! out=$("$3" "$url" "${@:4}" 2> "$work/$2.err"); then
    echo "latency.sh: $2 failed in round $1:" >&2
    cat "$work/$2.err" >&2
    exit 1
  fi
  grep '^ipc-latency ' <<< "$out" | sed "s/^/round=$1 /" | tee -a "$work/results" >&2
}

for round in $(seq "$rounds"); do
  # Alternate who goes first, so that neither always runs on a warmer machine.
  if (( round % 2 )); then
    run "$round" floor "$floor" "$@"; run "$round" ours "$ours" "$@"
  else
    run "$round" ours "$ours" "$@"; run "$round" floor "$floor" "$@"
  fi
done

awk -v rounds="$rounds" '
  function val(field,   i) { for (i = 1; i <= NF; i++) if (index($i, field "=") == 1) return substr($i, length(field) + 2) }
  function median(list,   a, n, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i] + 0; for (j = i - 1; j >= 1 && a[j] + 0 > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function show(us) { return us >= 10000 ? sprintf("%8.2f ms", us / 1000) : sprintf("%8.1f us", us) }
  {
    tr = val("transport"); who = val("program"); r = val("round")
    key = tr SUBSEP who
    med[key] = med[key] " " val("median_us"); p99[key] = p99[key] " " val("p99_us"); count[key] = val("count")
    cpu[key] = cpu[key] " " val("cpu_us_per_trip"); host[key] = host[key] " " val("host_cpu_us_per_trip")
    run_med[key, r] = val("median_us"); run_p99[key, r] = val("p99_us")
    if (!(tr in seen)) { seen[tr] = 1; order[++transports] = tr }
  }
  END {
    printf "\n%-12s %-13s %11s %11s %11s %11s %7s\n", "transport", "who", "median", "p99", "cpu/trip", "host cpu", "count"
    for (t = 1; t <= transports; t++) {
      tr = order[t]; f = tr SUBSEP "floor"; o = tr SUBSEP "ours"
      for (w = 1; w <= 2; w++) {
        k = w == 1 ? f : o
        m[w] = median(med[k]); q[w] = median(p99[k]); c[w] = median(cpu[k]); h[w] = median(host[k])
        printf "%-12s %-13s %s %s %s %s %7s\n", tr, w == 1 ? "floor" : "ours", show(m[w]), show(q[w]), show(c[w]), show(h[w]), count[k]
      }
      printf "%-12s %-13s %10.2fx %10.2fx %10.2fx %10.2fx\n", tr, "ratio", m[2] / m[1], q[2] / q[1], c[2] / c[1], h[2] / h[1]
      pm = ""; pq = ""
      for (r = 1; r <= rounds; r++) if ((f, r) in run_med && (o, r) in run_med) {
        pm = pm " " run_med[o, r] / run_med[f, r]; pq = pq " " run_p99[o, r] / run_p99[f, r]
      }
      printf "%-12s %-13s %10.2fx %10.2fx\n", tr, "paired ratio", median(pm), median(pq)
    }
    printf "\nfloor/ours rows: the median over %d rounds of each run'"'"'s median and p99.\n", rounds
    printf "cpu/trip: CPU time (user + system) of the program and its WebKit processes per timed round trip;\n"
    printf "host cpu: the same for the program alone (10 ms clock ticks: coarse for short runs).\n"
    printf "ratio: ours / floor of those rows; paired ratio: the median over rounds of ours / floor\n"
    printf "within a round (the two runs of a round are next to each other in time). Goal: <= 1.10x.\n"
  }' "$work/results"
