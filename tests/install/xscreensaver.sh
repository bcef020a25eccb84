#!/usr/bin/env bash
# xscreensaver.sh SOURCE PREFIX - xscreensaver's own daemon, on a virtual X
# server, runs an installed saver as its only hack: the daemon is
# activated, and the screen must show the saver's drawing. The daemon
# refuses to run hacks as root, so as root it runs as an ordinary user made
# for the test (and removed after it); otherwise as the user at hand.
set -euo pipefail
SOURCE=$1 PREFIX=$2
. "$SOURCE/tests/install/common.sh"

saver=poly            # outlines in pure colours on black: plain to tell apart
user=kelvo-saver-test # the ordinary user, when the test runs as root

for tool in Xvfb xscreensaver xscreensaver-command import convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

# The daemon starts a hack with --root, to draw in the window it gives;
# a build whose platform has no host for that cannot run under it.
if ! "$PREFIX/libexec/xscreensaver/kelvo-$saver" --help 2>&1 | grep -- '--root' >/dev/null; then
  echo "The installed kelvo-$saver has no --root switch (no X11 host in this build): not run"
  exit 77
fi

# The tree the daemon's user reads: a copy open to everyone.
work=$(mktemp -d)
chmod 755 "$work"
made_user=
daemon_started=
pids=()
# Each process started here leads a session of its own (setsid); the
# daemon is asked to end first, so that it takes its hack with it, then
# every process of those sessions is ended, the server last.
cleanup() {
  local pid i member
  [ -n "$daemon_started" ] && { command_ -exit >/dev/null 2>&1 || true; }
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    for member in $(ps -o pid= -s "$pid"); do
      kill -TERM "$member" 2>/dev/null || true
    done
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$made_user" ] && ! userdel "$user"; then
    echo "warning: the test's user $user could not be removed" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$PREFIX" "$work/prefix"
home="$work/home"
mkdir "$home"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  if ! id "$user" >/dev/null 2>&1; then
    useradd --no-create-home --home-dir "$home" --shell /bin/sh "$user" || fail "cannot make the user $user"
    made_user=1
  fi
  chown "$user" "$home"
  as_user=(runuser -u "$user" --)
fi
daemon_env=(env -i "HOME=$home" PATH=/usr/bin:/bin)

# The daemon's settings: our saver its only hack, started at once when
# activated, no lock, no fading, no splash.
hack="$work/prefix/libexec/xscreensaver/kelvo-$saver"
cat >"$home/.xscreensaver" <<SETTINGS
mode: one
selected: 0
lock: False
splash: False
fade: False
unfade: False
timeout: 0:30:00
cycle: 0:30:00
dpmsEnabled: False
grabDesktopImages: False
programs: \\
  $hack --root \\n\\

SETTINGS
[ -n "${as_user[*]}" ] && chown "$user" "$home/.xscreensaver"

# The virtual X server, on a display it picks and tells through a file.
: >"$work/display"
setsid Xvfb -displayfd 9 -screen 0 320x240x24 -nolisten tcp -noreset 9>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(tr -d '\n' <"$work/display")
daemon_env+=("DISPLAY=$display")

command_() { "${as_user[@]}" "${daemon_env[@]}" xscreensaver-command "$@"; }
setsid "${as_user[@]}" "${daemon_env[@]}" xscreensaver --no-splash --verbose >"$work/daemon.log" 2>&1 &
pids+=($!)
daemon_started=1
for _ in $(seq 100); do
  command_ -time >/dev/null 2>&1 && break
  sleep 0.1
done
command_ -time >/dev/null 2>&1 || fail "the xscreensaver daemon did not start: $(tail -n 20 "$work/daemon.log")"

command_ -activate >/dev/null || fail "xscreensaver-command -activate failed"

# The saver draws outlines in pure colours (blue, magenta, yellow...) on
# black. What the daemon shows by itself has none of them: black, or its
# message that a hack failed, in red. Wait for the first such pixels while
# the hack runs, and give up after 20 seconds.
hack_failed() { grep -q "($hack) exited" "$work/daemon.log"; }
coloured=0
for _ in $(seq 40); do
  sleep 0.5
  hack_failed && break
  import -display "$display" -window root "png:$work/screen.png" 2>/dev/null || continue
  coloured=$(convert "$work/screen.png" \
    -fx '(max(u.g,u.b) > 0.5 && max(max(u.r,u.g),u.b) - min(min(u.r,u.g),u.b) > 0.4) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:)
  [ "$coloured" -ge 50 ] && break
done
grep -q "forked \"$hack --root\"" "$work/daemon.log" ||
  fail "the daemon did not start $hack: $(tail -n 20 "$work/daemon.log")"
if hack_failed; then
  grep "kelvo-$saver" "$work/daemon.log" >&2
  fail "kelvo-$saver did not run under the daemon"
fi
if [ "$coloured" -lt 50 ]; then
  kept="${TMPDIR:-/tmp}/kelvo-xscreensaver-screen.png"
  cp "$work/screen.png" "$kept" 2>/dev/null || true
  tail -n 30 "$work/daemon.log" >&2
  fail "the screen shows $coloured pixels of kelvo-$saver's colours, not its drawing (the screen is kept in $kept)"
fi
echo "xscreensaver runs the installed kelvo-$saver: $coloured coloured pixels on the screen"
