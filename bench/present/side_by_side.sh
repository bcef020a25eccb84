#!/usr/bin/env bash
# side_by_side.sh [SECONDS] - what a frame costs on X, each of our savers
# beside its nearest xscreensaver hack and the server's own floor, run at
# the same time, and what our savers send.
#
# For each screen size (SIZES, default "640x480 1920x1080 3840x2160") and
# each saver (SAVERS, default every saver of savers/savers.list), three private Xvfb servers
# of that size (24 bits, -displayfd) are started, each root painted with the
# same desktop (bench-bin/root_picture: gradients and flat windows), and on
# them at once, drawing into the root window:
#   our saver in the X11 host (-root);
#   its peer from /usr/libexec/xscreensaver (package xscreensaver-data-extra)
#   at our saver's tick (-delay), with the options that draw what ours
#   draws:
#     mirrors  kaleidescope
#     solids   rocks
#     original qix, one line of 200 segments (-count 1 -segments 200)
#     poly     qix, four hollow polygons of 4 corners (-count 4 -poly 4)
#     popcorn  fluidballs, ten balls of 32 pixels (-count 10 -size 32)
#     bouncer  memscroller, and decayscreen -mode left
#     torch    spotlight
#   and bench-bin/server_copy, a bare client that only has the server copy
#   the whole root 8 rows down every 50 ms: the server's share of any
#   full-screen scroll, below which bouncer cannot go.
# The hacks get a PATH with xscreensaver-getimage and a HOME whose
# .xscreensaver points it at a picture of that desktop, so spotlight and
# decayscreen show it (without, they draw colour bars or "Loading...").
# Bouncer also runs in the SDL host beside the floor, full screen at
# --scale=1 and at the largest whole scale that leaves a 640x480 screen (2
# at 1920x1080, 4 at 3840x2160).
#
# Each program runs 1 s to settle, then SECONDS (default 10) measured: the
# CPU time of its process and of its X server together (every thread's run
# time from /proc/<pid>/task/*/schedstat, in nanoseconds), divided by its
# frames in that time: our ticks (35 ms for solids and original, 50 ms for
# the others), the hacks' frames counted by bench-bin/libframe_count.so,
# preloaded into them (one select() sleep a frame), the floor's 50 ms.
# Then our saver runs again, STATS_SECONDS (default 5), with
# KELVO_PRESENT_STATS: the pixels that changed per tick, the pixels the host
# sent (runs filled in their colour and pictures uploaded; moves aside) and
# their ratio (platform/host/common/present_stats.h), the first second left
# out. Prints one Markdown table, with the machine's load before and after.
#
# Needs the default build (build/, with the benchmarks), Xvfb and convert
# (ImageMagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${KELVO_BIN:-$root/build/bin}
benchbin=${KELVO_BENCH_BIN:-$root/build/bench-bin}
hacks=/usr/libexec/xscreensaver
secs=${1:-10}
stats_secs=${STATS_SECONDS:-5}
sizes=${SIZES:-"640x480 1920x1080 3840x2160"}
savers=${SAVERS:-$("$root/scripts/savers.sh")}

for f in "$benchbin/libframe_count.so" "$benchbin/server_copy" "$benchbin/root_picture"; do
  [ -e "$f" ] || { echo "missing $f: build with cmake -S . -B build && cmake --build build" >&2; exit 1; }
done
[ -x "$hacks/qix" ] || echo "note: the hacks are not there (apt-get install xscreensaver-data-extra); measuring ours only" >&2

work=$(mktemp -d)
servers=()
programs=()
cleanup() {
  for p in "${programs[@]}" "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

tick_ms() { case $1 in solids | original) echo 35 ;; *) echo 50 ;; esac; }

# The peer of a saver at a tick: one command per line, its name first.
peers() { # SAVER TICK_MS
  local d=$(($2 * 1000))
  case $1 in
    mirrors) echo "kaleidescope kaleidescope -root -delay $d" ;;
    solids) echo "rocks rocks -root -delay $d" ;;
    original) echo "qix_(lines) qix -root -hollow -count 1 -segments 200 -delay $d" ;;
    poly) echo "qix_(polygons) qix -root -hollow -count 4 -poly 4 -segments 2 -delay $d" ;;
    popcorn) echo "fluidballs fluidballs -root -count 10 -size 32 -delay $d" ;;
    bouncer)
      echo "memscroller memscroller -root -delay $d"
      echo "decayscreen_-mode_left decayscreen -root -mode left -delay $d"
      ;;
    torch) echo "spotlight spotlight -root -delay $d" ;;
  esac
}

# Run time of every thread of a process, in nanoseconds.
cpu_ns() {
  local sum=0 t f
  for f in /proc/"$1"/task/*/schedstat; do
    read -r t _ <"$f" 2>/dev/null || continue
    sum=$((sum + t))
  done
  echo $sum
}

# start_server SIZE [FILE]: a fresh Xvfb with the desktop on its root (and
# its picture written to FILE); sets server_pid and server_display.
start_server() {
  local file=$work/display.$RANDOM size=$1
  shift
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
  server_pid=$!
  servers+=("$server_pid")
  for _ in $(seq 200); do
    grep -q . "$file" 2>/dev/null && break
    sleep 0.05
  done
  server_display=":$(tr -d '\n' <"$file")"
  DISPLAY=$server_display "$benchbin/root_picture" "$@"
}

stop_all() {
  for p in "${programs[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${programs[@]}"; do wait "$p" 2>/dev/null || true; done
  for p in "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${servers[@]}"; do wait "$p" 2>/dev/null || true; done
  programs=()
  servers=()
}

# launch NAME DISPLAY COUNTED COMMAND...: starts a program on a display;
# COUNTED 1 preloads the frame counter (a hack).
declare -A pid_of server_of frames_file
launch() {
  local name=$1 display=$2 counted=$3
  shift 3
  frames_file[$name]=$work/frames.$name
  rm -f "${frames_file[$name]}"
  if [ "$counted" = 1 ]; then
    (cd "$work" && DISPLAY=$display HOME=$work/home PATH=$hacks:$PATH FRAME_COUNT=${frames_file[$name]} \
      LD_PRELOAD=$benchbin/libframe_count.so exec "$@" </dev/null >/dev/null 2>&1) &
  else
    (cd "$work" && DISPLAY=$display XDG_RUNTIME_DIR=$work/run SDL_AUDIODRIVER=dummy exec "$@" </dev/null >/dev/null 2>&1) &
  fi
  pid_of[$name]=$!
  programs+=("$!")
}

# measure NAME... : samples every named program and its server over SECONDS;
# sets ms_ours[NAME], ms_x[NAME] (per frame) and frames[NAME]. A program's
# frames are its counted ones or, with none counted, SECONDS over tick[NAME].
declare -A c0 x0 f0 ms_ours ms_x frames tick
measure() {
  local n
  sleep 1
  for n in "$@"; do
    c0[$n]=$(cpu_ns "${pid_of[$n]}") x0[$n]=$(cpu_ns "${server_of[$n]}")
    f0[$n]=$(cat "${frames_file[$n]}" 2>/dev/null || echo 0)
  done
  sleep "$secs"
  for n in "$@"; do
    local c1 x1 f1 f
    c1=$(cpu_ns "${pid_of[$n]}") x1=$(cpu_ns "${server_of[$n]}")
    f1=$(cat "${frames_file[$n]}" 2>/dev/null || echo 0)
    if [ -n "${tick[$n]:-}" ]; then f=$((secs * 1000 / tick[$n])); else f=$((f1 - f0[$n])); fi
    [ "$f" -gt 0 ] || f=1
    frames[$n]=$f
    ms_ours[$n]=$(awk -v v=$((c1 - c0[$n])) -v f="$f" 'BEGIN { printf "%.3f", v / f / 1e6 }')
    ms_x[$n]=$(awk -v v=$((x1 - x0[$n])) -v f="$f" 'BEGIN { printf "%.3f", v / f / 1e6 }')
  done
}

total() { awk -v a="${ms_ours[$1]}" -v b="${ms_x[$1]}" 'BEGIN { printf "%.2f", a + b }'; }
cell() { echo "$(total "$1") ms ($(awk -v a="${ms_ours[$1]}" 'BEGIN { printf "%.2f", a }') + $(awk -v a="${ms_x[$1]}" 'BEGIN { printf "%.2f", a }'))"; }

# stats SAVER SIZE ARGS...: one more run of ours with the present counts;
# prints "changed sent ratio".
stats() {
  local saver=$1 size=$2
  shift 2
  start_server "$size"
  local file=$work/stats.$saver
  rm -f "$file"
  (cd "$work" && DISPLAY=$server_display XDG_RUNTIME_DIR=$work/run KELVO_PRESENT_STATS=$file \
    timeout -s TERM "$((stats_secs + 1))" "$bin/$saver" --ini-dir="$work/ini" "$@" </dev/null >/dev/null 2>&1) || true
  stop_all
  awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
       END { if (v["presents"] == "") { print "- - -"; exit }
             printf "%.0f %.0f %s\n", v["changed"], v["sent"], (v["changed"] > 0 ? sprintf("%.2f", v["sent"] / v["changed"]) : "-") }' \
    "$file" 2>/dev/null || echo "- - -"
}

mkdir -p "$work/home" "$work/images" "$work/ini" "$work/run"
chmod 700 "$work/run"
echo "machine: $(nproc) cores; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| saver | peer | screen | ours: ms/frame (ours + X) | peer: ms/frame (hack + X) | ours / peer | floor (server_copy) | pixels changed / tick | pixels sent / tick | sent / changed |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for size in $sizes; do
  # The desktop's picture, for the hacks' xscreensaver-getimage.
  start_server "$size" "$work/desktop.ppm"
  printf 'grabDesktopImages:\tFalse\nchooseRandomImages:\tTrue\nimageDirectory:\t%s\n' "$work/images" >"$work/home/.xscreensaver"
  rm -f "$work/images/"*
  convert "$work/desktop.ppm" "$work/images/desktop.png" 2>/dev/null ||
    echo "note: no picture of the desktop for the hacks (convert)" >&2
  stop_all
  for saver in $savers; do
    [ -x "$bin/$saver" ] || continue
    t=$(tick_ms "$saver")
    read -r changed sent ratio < <(stats "$saver" "$size" -root)
    while read -r peer command; do
      [ -n "$peer" ] || continue
      start_server "$size"
      server_of[ours]=$server_pid
      launch ours "$server_display" 0 "$bin/$saver" --ini-dir="$work/ini" -root
      tick[ours]=$t
      start_server "$size"
      server_of[floor]=$server_pid
      launch floor "$server_display" 0 "$benchbin/server_copy"
      tick[floor]=50
      names=(ours floor)
      if [ -x "$hacks/${command%% *}" ]; then
        start_server "$size"
        server_of[peer]=$server_pid
        read -ra words <<<"$command"
        launch peer "$server_display" 1 "$hacks/${words[0]}" "${words[@]:1}"
        names+=(peer)
      fi
      measure "${names[@]}"
      if [ -n "${ms_ours[peer]:-}" ] && [ "${#names[@]}" = 3 ]; then
        p=$(cell peer)
        r=$(awk -v a="$(total ours)" -v b="$(total peer)" 'BEGIN { printf "%.2f", a / b }')
      else
        p=- r=-
      fi
      echo "| $saver | ${peer//_/ } | $size | $(cell ours) | $p | $r | $(cell floor) | $changed | $sent | $ratio |"
      stop_all
      unset 'ms_ours[peer]'
    done < <(peers "$saver" "$t"; [ -n "$(peers "$saver" "$t")" ] || echo "- none")
  done
  w=${size%x*} h=${size#*x} big=1
  for k in 2 3 4 5 6; do [ $((w / k)) -ge 640 ] && [ $((h / k)) -ge 480 ] && big=$k; done
  for scale in $(printf '%s\n' 1 "$big" | uniq); do
    [ -x "$bin/bouncer" ] || continue
    start_server "$size"
    server_of[sdl]=$server_pid
    launch sdl "$server_display" 0 "$bin/bouncer" --ini-dir="$work/ini" --scale=$scale /s
    tick[sdl]=50
    start_server "$size"
    server_of[floor]=$server_pid
    launch floor "$server_display" 0 "$benchbin/server_copy"
    tick[floor]=50
    measure sdl floor
    echo "| bouncer, SDL host, --scale=$scale | - | $size | $(cell sdl) | - | - | $(cell floor) | | | |"
    stop_all
  done
done
echo
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
