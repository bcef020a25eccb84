#!/usr/bin/env bash
# headless_rate.sh BIN [WxH] [SECONDS] : how many timer ticks a second each
# saver runs headless, where the clock is virtual and a tick's drawing is
# all the work there is.
#
# Each saver runs SECONDS (default 1000) of its own clock at WxH (default
# 640x480) with fresh settings; the wall time of a run of no time at all
# (start and end alone) is taken off, and the ticks are that clock time
# over the saver's timer interval (35 ms for solids and original, 50 ms
# for the others).
set -eu
BIN=$(cd "$1" && pwd)
SIZE=${2:-640x480}
SECS=${3:-1000}
interval() { case $1 in solids | original) echo 35 ;; *) echo 50 ;; esac; }
now() { date +%s.%N; }
run() {
  local ini
  ini=$(mktemp -d)
  (cd "$ini" && "$BIN/$1" --headless --ini-dir="$ini" --screen="$SIZE" --for="$2" /s >/dev/null 2>&1) || true
  rm -rf "$ini"
}
echo "| saver | ticks a second, headless at $SIZE |"
echo "|---|---|"
for s in bouncer mirrors torch solids original poly popcorn; do
  a=$(now); run "$s" 0; b=$(now); run "$s" $((SECS * 1000)); c=$(now)
  awk -v s="$s" -v t=$((SECS * 1000 / $(interval "$s"))) -v a="$a" -v b="$b" -v c="$c" \
    'BEGIN { printf "| `%s` | %d |\n", s, t / ((c - b) - (b - a)) }'
done
