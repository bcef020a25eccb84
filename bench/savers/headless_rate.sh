#!/usr/bin/env bash
# headless_rate.sh BIN [WxH] [SECONDS] : how many timer ticks a second each
# saver runs headless, where the clock is virtual and a tick's drawing is
# all the work there is.
#
# Each saver runs SECONDS (default 1000) of its own clock at WxH (default
# 640x480) with fresh settings; the wall time of a run of no time at all
# (start and end alone) is taken off, and the ticks are that clock time
# over the saver's timer interval, as its SetTimer call in the trace of the
# short run gives it. Every saver of savers/savers.list.
set -eu
BIN=$(cd "$1" && pwd)
SIZE=${2:-640x480}
SECS=${3:-1000}
SAVERS=$("$(dirname "$0")/../../scripts/savers.sh")
TRACE=$(mktemp)
trap 'rm -f "$TRACE"' EXIT
now() { date +%s.%N; }
run() { # SAVER MS [SWITCHES...]
  local ini saver=$1 ms=$2
  shift 2
  ini=$(mktemp -d)
  (cd "$ini" && "$BIN/$saver" --headless --ini-dir="$ini" --screen="$SIZE" --for="$ms" "$@" /s >/dev/null 2>&1) || true
  rm -rf "$ini"
}
# The saver's timer interval in ms: SetTimer(hwnd, id, MS, ...) in a short run's trace.
interval() {
  run "$1" 100 --trace="$TRACE"
  sed -n 's/^SetTimer([^,]*, [^,]*, \([0-9]*\),.*/\1/p' "$TRACE" | head -n1
}
echo "| saver | ticks a second, headless at $SIZE |"
echo "|---|---|"
for s in $SAVERS; do
  ms=$(interval "$s")
  a=$(now); run "$s" 0; b=$(now); run "$s" $((SECS * 1000)); c=$(now)
  awk -v s="$s" -v t=$((SECS * 1000 / ms)) -v a="$a" -v b="$b" -v c="$c" \
    'BEGIN { printf "| `%s` | %d |\n", s, t / ((c - b) - (b - a)) }'
done
