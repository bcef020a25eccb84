#!/usr/bin/env bash
# side_by_side.sh [SECONDS] - what a frame costs on X, our savers beside
# xscreensaver's hacks, run the same way in the same run.
#
# For each screen size (SIZES, default "640x480 1920x1080 3840x2160") it
# starts a private Xvfb of that size (24 bits, -displayfd) and runs, one at
# a time, drawing into the root window:
#   bouncer, mirrors and torch in the X11 host (-root);
#   bouncer in the SDL host, full screen at --scale=1 and at the largest
#   whole scale that leaves a 640x480 screen (2 at 1920x1080, 4 at 3840x2160);
#   bench-bin/server_copy, a bare client that only has the server copy the
#   whole root 8 rows down every 50 ms: the server's share of any
#   full-screen scroll, below which bouncer cannot go;
#   memscroller, decayscreen -mode left, kaleidescope and spotlight from
#   /usr/libexec/xscreensaver (package xscreensaver-data-extra), at their
#   own frame delays.
# Each runs 1 s to settle, then SECONDS (default 10) measured: the CPU time
# of its process and of the X server together (every thread's run time
# from /proc/<pid>/task/*/schedstat, in nanoseconds), divided by its frames
# in that time. Our savers tick every 50 ms, so their frames are the
# measured time over 50 ms; a hack's frames are counted by
# bench-bin/libframe_count.so, preloaded into it (one select() sleep a
# frame). Prints one Markdown table, with the machine's load before and
# after.
#
# Needs the default build (build/, with the benchmarks) and Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${KELVO_BIN:-$root/build/bin}
benchbin=${KELVO_BENCH_BIN:-$root/build/bench-bin}
hacks=/usr/libexec/xscreensaver
secs=${1:-10}
sizes=${SIZES:-"640x480 1920x1080 3840x2160"}
tick_ms=50

for f in "$bin/bouncer" "$bin/mirrors" "$bin/torch" "$benchbin/libframe_count.so" "$benchbin/server_copy"; do
  [ -e "$f" ] || { echo "missing $f: build with cmake -S . -B build && cmake --build build" >&2; exit 1; }
done
have_hacks=1
for h in memscroller decayscreen kaleidescope spotlight; do
  [ -x "$hacks/$h" ] || have_hacks=0
done
[ $have_hacks = 1 ] || echo "note: the hacks are not there (apt-get install xscreensaver-data-extra); measuring ours only" >&2

work=$(mktemp -d)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Run time of every thread of a process, in nanoseconds.
cpu_ns() {
  local sum=0 t f
  for f in /proc/"$1"/task/*/schedstat; do
    read -r t _ <"$f" 2>/dev/null || continue
    sum=$((sum + t))
  done
  echo $sum
}

start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 200); do
    grep -q . "$work/display" 2>/dev/null && break
    sleep 0.05
  done
  display=":$(tr -d '\n' <"$work/display")"
}

stop_server() {
  kill "$xpid" 2>/dev/null || true
  wait "$xpid" 2>/dev/null || true
  xpid=
}

# measure NAME SIZE FRAMES-FROM COMMAND...: FRAMES-FROM is "ticks" (ours)
# or "counted" (a hack, counted by the preloaded counter).
measure() {
  local name=$1 size=$2 how=$3
  shift 3
  rm -f "$work/frames"
  if [ "$how" = counted ]; then
    DISPLAY=$display FRAME_COUNT=$work/frames LD_PRELOAD=$benchbin/libframe_count.so "$@" >/dev/null 2>&1 &
  else
    DISPLAY=$display XDG_RUNTIME_DIR=$work "$@" >/dev/null 2>&1 &
  fi
  local pid=$!
  sleep 1
  local c0 x0 f0 c1 x1 f1
  c0=$(cpu_ns $pid) x0=$(cpu_ns "$xpid") f0=$(cat "$work/frames" 2>/dev/null || echo 0)
  sleep "$secs"
  c1=$(cpu_ns $pid) x1=$(cpu_ns "$xpid") f1=$(cat "$work/frames" 2>/dev/null || echo 0)
  kill -TERM $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  local frames
  if [ "$how" = counted ]; then frames=$((f1 - f0)); else frames=$((secs * 1000 / tick_ms)); fi
  [ "$frames" -gt 0 ] || frames=1
  awk -v n="$name" -v s="$size" -v o=$((c1 - c0)) -v x=$((x1 - x0)) -v f=$frames 'BEGIN {
    printf "| %s | %s | %.3f | %.3f | %.3f | %d |\n", n, s, o / f / 1e6, x / f / 1e6, (o + x) / f / 1e6, f }'
}

echo "machine: $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| program | screen | ours ms/frame | X server ms/frame | total ms/frame | frames |"
echo "|---|---|---|---|---|---|"
for size in $sizes; do
  start_server "$size"
  ini=$work/ini
  mkdir -p "$ini"
  for saver in bouncer mirrors torch; do
    measure "$saver (X11 host)" "$size" ticks "$bin/$saver" --ini-dir="$ini" -root
  done
  measure "bouncer (SDL, scale 1)" "$size" ticks "$bin/bouncer" --ini-dir="$ini" --scale=1 /s
  w=${size%x*} h=${size#*x} scale=1
  for k in 2 3 4 5 6; do [ $((w / k)) -ge 640 ] && [ $((h / k)) -ge 480 ] && scale=$k; done
  measure "bouncer (SDL, scale $scale)" "$size" ticks "$bin/bouncer" --ini-dir="$ini" --scale=$scale /s
  measure "the server's copy alone" "$size" ticks "$benchbin/server_copy"
  if [ $have_hacks = 1 ]; then
    measure "memscroller" "$size" counted "$hacks/memscroller" -root
    measure "decayscreen -mode left" "$size" counted "$hacks/decayscreen" -root -mode left
    measure "kaleidescope" "$size" counted "$hacks/kaleidescope" -root
    measure "spotlight" "$size" counted "$hacks/spotlight" -root
  fi
  stop_server
done
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
