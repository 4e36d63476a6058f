#!/usr/bin/env bash
# Starts a shell program, waits until its page says it has loaded (the page
# fetches /done from bench_server.py, which writes to the FIFO), records the
# memory of the whole process tree (PSS of the UI, web and network processes),
# then ends the program. Usage: until_loaded.sh FIFO MEMORY_LOG PROGRAM [ARGS...]
set -euo pipefail
fifo=$1 memlog=$2
shift 2
"$@" >/dev/null 2>&1 &
pid=$!
read -r _ <"$fifo"
pss=0
for p in $pid $(pgrep -P "$pid" || true); do
  for q in $p $(pgrep -P "$p" || true); do
    kb=$(awk '/^Pss:/ {print $2}' "/proc/$q/smaps_rollup" 2>/dev/null || echo 0)
    pss=$((pss + ${kb:-0}))
  done
done
echo "$pss" >>"$memlog"
kill "$pid"
wait "$pid" 2>/dev/null || true
