#!/usr/bin/env bash
# empty_tick.sh BIN [SECONDS] [WxH] : what a tick that draws nothing costs
# through the SDL host under Xvfb (HOST=x11: through the X11 host, drawing
# into the root window).
#
# Runs bin/bouncer with both scroll steps 0 (scrollx=0, scrolly=0 in its
# section of control.ini), so each 50 ms timer tick wakes the host, is
# dispatched and draws nothing, full screen on a private Xvfb of WxH
# (1920x1080 unless given). After two seconds of warm-up it reads the CPU
# time of the saver and of the X server (all their threads, from
# /proc/<pid>/task/*/schedstat, nanoseconds) over SECONDS (20 unless
# given) and prints milliseconds per tick: ours, the server's and both.
# Beside it, over the same seconds, runs bench-bin/bare_wake, a process
# that only sleeps 50 ms and wakes (one poll() a time), measured the same
# way: the kernel's share of any tick, which no saver can go below.
# Needs Xvfb; starts its own server with -displayfd, so runs never collide.
set -eu
BIN=$(cd "$1" && pwd)
BENCH_BIN=${KELVO_BENCH_BIN:-$BIN/../bench-bin}
[ -x "$BENCH_BIN/bare_wake" ] || { echo "missing $BENCH_BIN/bare_wake: build the benchmarks" >&2; exit 1; }
SECONDS_RUN=${2:-20}
SIZE=${3:-1920x1080}
WORK=$(mktemp -d)
trap 'kill "$XPID" 2>/dev/null || true; kill "$SPID" 2>/dev/null || true; kill "$WPID" 2>/dev/null || true; rm -rf "$WORK"' EXIT

# CPU nanoseconds of every thread of a process.
# (%.0f: an awk's %d may stop at 2^31, 2.1 s, which an X server passes.)
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }

exec 5>"$WORK/display"
Xvfb -displayfd 5 -screen 0 "${SIZE}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
XPID=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
DISPLAY=:$(head -n1 "$WORK/display")
export DISPLAY

printf "[ScreenSaver.Kelvo's Scroller]\nscrollx=0\nscrolly=0\n" >"$WORK/control.ini"
WARM=2
RUN_MS=$(((WARM + SECONDS_RUN + 3) * 1000))
if [ "${HOST:-sdl}" = x11 ]; then
  (cd "$WORK" && XDG_RUNTIME_DIR=$WORK exec "$BIN/bouncer" --ini-dir="$WORK" --for="$RUN_MS" -root >/dev/null 2>&1) &
else
  (cd "$WORK" && XDG_RUNTIME_DIR=$WORK exec "$BIN/bouncer" --ini-dir="$WORK" --for="$RUN_MS" /s >/dev/null 2>&1) &
fi
SPID=$!
"$BENCH_BIN/bare_wake" &
WPID=$!
sleep "$WARM"
A_OURS=$(cpu_ns "$SPID"); A_X=$(cpu_ns "$XPID"); A_W=$(cpu_ns "$WPID")
sleep "$SECONDS_RUN"
B_OURS=$(cpu_ns "$SPID"); B_X=$(cpu_ns "$XPID"); B_W=$(cpu_ns "$WPID")
kill "$SPID" "$WPID" 2>/dev/null || true
wait "$SPID" "$WPID" 2>/dev/null || true
TICKS=$((SECONDS_RUN * 1000 / 50))
awk -v o=$((B_OURS - A_OURS)) -v x=$((B_X - A_X)) -v w=$((B_W - A_W)) -v t="$TICKS" -v size="$SIZE" -v host="${HOST:-sdl}" 'BEGIN {
    printf "empty tick at %s (%s host): %.4f ms ours + %.4f ms X = %.4f ms per tick (%d ticks)\n",
           size, host, o / t / 1e6, x / t / 1e6, (o + x) / t / 1e6, t
    printf "a bare 50 ms sleep and wake, at the same time: %.4f ms\n", w / t / 1e6 }'
