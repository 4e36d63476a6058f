#!/usr/bin/env bash
# IPC round-trip latency of the runtime beside a bare WebKitGTK program: both
# load page.html from a local server and time, on the host, (a) a posted small
# JSON message answered by script evaluation and (b) a 1 MiB POST to the "ipc"
# scheme answered with 1 MiB. The two programs run interleaved, ROUNDS times
# each; the table gives, per transport and program, the median over rounds of
# each run's median and p99, and the ratio ours / floor. Builds nothing.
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

awk '
  function val(field,   i) { for (i = 1; i <= NF; i++) if (index($i, field "=") == 1) return substr($i, length(field) + 2) }
  function median(list,   a, n, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; i++) { t = a[i] + 0; for (j = i - 1; j >= 1 && a[j] + 0 > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function show(us) { return us >= 10000 ? sprintf("%8.2f ms", us / 1000) : sprintf("%8.1f us", us) }
  {
    key = val("transport") SUBSEP val("program")
    med[key] = med[key] " " val("median_us"); p99[key] = p99[key] " " val("p99_us"); count[key] = val("count")
    if (!(val("transport") in seen)) { seen[val("transport")] = 1; order[++transports] = val("transport") }
  }
  END {
    printf "\n%-12s %-6s %11s %11s %7s   (median over %d rounds of each run'"'"'s figures)\n", "transport", "who", "median", "p99", "count", '"$rounds"'
    for (t = 1; t <= transports; t++) {
      tr = order[t]
      for (w = 1; w <= 2; w++) {
        who = w == 1 ? "floor" : "ours"; k = tr SUBSEP who
        m[who] = median(med[k]); q[who] = median(p99[k])
        printf "%-12s %-6s %s %s %7s\n", tr, who, show(m[who]), show(q[who]), count[k]
      }
      printf "%-12s %-6s %10.2fx %10.2fx   (goal <= 1.10x)\n", tr, "ratio", m["ours"] / m["floor"], q["ours"] / q["floor"]
    }
  }' "$work/results"
