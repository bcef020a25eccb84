#!/usr/bin/env bash
# vmhwm.sh BIN [SIZES] : the peak resident memory (VmHWM) of every saver's
# run, headless, through the SDL host and through the X11 host on a private
# Xvfb, beside the bound (the full-screen bitmaps the saver makes + 2) x the
# frame's bytes + 20 MiB (scaled: the bitmaps + 1 screens and the window
# surface).
#
# Each run is 3 s of run mode (/s) with fresh settings; the peak is what
# the kernel kept as the process's high-water mark, read by /usr/bin/time
# (%M, the same figure as VmHWM in /proc/<pid>/status at exit). SIZES is a
# list of WxH (default "640x480 1920x1080 3840x2160"); the SDL runs use an
# Xvfb of that size, full screen at scale 1 (the screen is the display) and
# at the largest whole scale that leaves a 640x480 screen; the X11 runs draw
# into its root window (-root), which they capture as the desktop. SAVERS
# (default every saver of savers/savers.list) picks savers. Prints one line per run: host, saver, size, peak and
# bound in MiB, and whether it is within.
set -eu
BIN=$(cd "$1" && pwd)
SIZES=${2:-"640x480 1920x1080 3840x2160"}
SAVERS=${SAVERS:-$("$(dirname "$0")/../../scripts/savers.sh")}
WORK=$(mktemp -d)
XPID=
trap '[ -n "$XPID" ] && kill "$XPID" 2>/dev/null; rm -rf "$WORK"' EXIT

# Full-screen bitmaps each saver makes: bouncer's snapshot, torch's screen
# and page.
bitmaps() { case $1 in bouncer | popcorn) echo 1 ;; torch) echo 2 ;; *) echo 0 ;; esac; }

# peak HOST SAVER SIZE BOUND_PIXELS ARGS... : one run and its line; the
# bound is BOUND_PIXELS x 4 bytes + 20 MiB.
peak() {
    local host=$1 saver=$2 size=$3 pixels=$4
    shift 4
    local ini
    ini=$(mktemp -d -p "$WORK")
    local kb
    kb=$(cd "$ini" && /usr/bin/time -f "%M" "$BIN/$saver" --ini-dir="$ini" --for=3000 "$@" /s 2>&1 >/dev/null | tail -n1)
    awk -v h="$host" -v s="$saver" -v z="$size" -v kb="$kb" -v px="$pixels" 'BEGIN {
        bound = px * 4 / 1048576 + 20
        printf "%-12s %-9s %-10s %8.1f MiB  bound %7.1f MiB  %s\n", h, s, z, kb / 1024, bound, (kb / 1024 <= bound ? "within" : "OVER") }'
}

for size in $SIZES; do
    w=${size%x*} h=${size#*x}
    for s in $SAVERS; do peak headless "$s" "$size" $((($(bitmaps "$s") + 2) * w * h)) --headless --screen="$size"; done
    if command -v Xvfb >/dev/null; then
        exec 5>"$WORK/display"
        Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
        XPID=$!
        exec 5>&-
        for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
        export DISPLAY=:$(head -n1 "$WORK/display")
        for s in $SAVERS; do SDL_AUDIODRIVER=dummy peak sdl "$s" "$size" $((($(bitmaps "$s") + 2) * w * h)) --scale=1; done
        # The X11 host: the screen and the host's image of it.
        for s in $SAVERS; do peak x11 "$s" "$size" $((($(bitmaps "$s") + 2) * w * h)) -root; done
        # Scaled, the screen (and every bitmap) is the display
        # divided by the scale; the window surface is the display's size:
        # the bound is (bitmaps + 1) screens and one window surface.
        for s in $SAVERS; do
            scale=1
            for k in 2 3 4 5 6; do [ $((w / k)) -ge 640 ] && [ $((h / k)) -ge 480 ] && scale=$k; done
            sw=$((w / scale)) sh=$((h / scale))
            SDL_AUDIODRIVER=dummy peak "sdl-auto/$scale" "$s" "$size" $((($(bitmaps "$s") + 1) * sw * sh + w * h)) --scale=$scale
        done
        kill "$XPID" 2>/dev/null || true
        wait "$XPID" 2>/dev/null || true
        XPID=
        rm -f "$WORK/display"
    fi
done
