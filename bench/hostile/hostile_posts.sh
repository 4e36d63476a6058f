#!/usr/bin/env bash
# The product under a hostile page, on the real shell. The build of the
# product that loads a page on 127.0.0.1 (tovenmark-dev-webdriver, port: the
# cache variable VEYRA_WEBDRIVER_PAGE_PORT) loads a page of ours that
#   huge:  posts one 1 GiB text, then sixteen 64 MiB texts (each refused in the page);
#   flood: posts WRONG_KEY_POSTS calls with a wrong invoke key (300,000 by default).
# For each, the UI process's resident memory before the attack and its peak
# during it (VmHWM, reset when the page is ready), the time Ctrl+Q takes to end
# the process, and the bytes the process wrote to standard error.
#   bench/hostile/hostile_posts.sh BUILD_DIR [WRONG_KEY_POSTS]
# Starts its own Xvfb and openbox (which gives the window the keyboard focus).
set -euo pipefail
build=${1:?build dir}
posts=${2:-300000}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
if [[ -z "${VEYRA_HOSTILE_DISPLAY:-}" ]]; then
  exec env VEYRA_HOSTILE_DISPLAY=1 xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$posts"
fi

product="$build/tests/e2e/webdriver/tovenmark-dev-webdriver"
port=$(sed -n 's/^VEYRA_WEBDRIVER_PAGE_PORT:STRING=//p' "$build/CMakeCache.txt")
[[ -x "$product" && -n "$port" ]] || { echo "build tovenmark-dev-webdriver first" >&2; exit 2; }

work=$(mktemp -d)
server=""
wm=""
cleanup() {
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"

kib() { awk -v k="$2" '$1 == k":" {print $2}' "/proc/$1/status"; }

# Waits for the page's next note (a line on the fifo), at most $1 seconds.
next_note() {
  local line
  if ! read -r -t "$1" -u 3 line; then echo "(no note from the page in $1 s)"; return 1; fi
  echo "$line"
}

run() {
  local scenario=$1
  mkfifo "$work/fifo.$scenario"
  exec 3<>"$work/fifo.$scenario"
  python3 "$here/hostile_server.py" "$port" "$work/fifo.$scenario" "$scenario" "$posts" &
  server=$!
  sleep 0.3
  "$product" >/dev/null 2>"$work/$scenario.err" &
  local pid=$!
  next_note 120 >/dev/null
  echo 5 >"/proc/$pid/clear_refs"  # the peak resident size starts again from now
  local before
  before=$(kib "$pid" VmRSS)
  local note
  note=$(next_note 600)
  sleep 1
  local peak after
  peak=$(kib "$pid" VmHWM)
  after=$(kib "$pid" VmRSS)
  local start end
  python3 "$here/press_keys.py" move 640 400
  sleep 0.2
  start=$(python3 "$here/press_keys.py" keys Control_L q)
  local status=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 0.01
    if (($(date +%s%N) - start > 60000000000)); then echo "no exit 60 s after Ctrl+Q" >&2; kill "$pid"; break; fi
  done
  wait "$pid" || status=$?
  end=$(date +%s%N)
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
  exec 3<&-
  printf '%s: the page noted "%s"\n' "$scenario" "$note"
  printf '  UI process resident: %.1f MiB before, peak %.1f MiB during (growth %.1f MiB), %.1f MiB after\n' \
    "$(bc -l <<<"$before/1024")" "$(bc -l <<<"$peak/1024")" "$(bc -l <<<"($peak-$before)/1024")" \
    "$(bc -l <<<"$after/1024")"
  printf '  Ctrl+Q to exit: %d ms (status %d)\n' "$(((end - start) / 1000000))" "$status"
  printf '  standard error: %d bytes, %d lines about the invoke key\n' "$(stat -c %s "$work/$scenario.err")" \
    "$(grep -c __VEYRA_INVOKE_KEY__ "$work/$scenario.err" || true)"
  if [[ -n "${VERBOSE:-}" ]]; then sed 's/^/    | /' "$work/$scenario.err"; fi
}

run huge
run flood
