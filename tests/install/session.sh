#!/usr/bin/env bash
# session.sh SOURCE PREFIX - idle start as a user has it: the installed
# kelvo-desktop's dialog turns it on (OK with "Idle start at login"
# ticked), and a login's systemd user manager, with a D-Bus session bus of
# its own, starts the idle watch through the installed unit when the
# session reaches graphical-session.target; turned off again, the files
# are gone. systemd-analyze checks the unit first.
#
# The user manager needs a machine booted with systemd; a container is
# not, so the test gives it a /run of its own (a mount namespace) that
# says so. Where there is no mount namespace or no systemd, only the unit
# is checked (status 77: skipped).
set -euo pipefail
SOURCE=$1 PREFIX=$2
. "$SOURCE/tests/install/common.sh"

unit="$PREFIX/lib/systemd/user/kelvo-desktop-daemon.service"
systemd=/lib/systemd/systemd
if ! command -v systemd-analyze >/dev/null || [ ! -x "$systemd" ]; then
  echo "No systemd here: the idle watch's unit is not tried"
  exit 77
fi
for tool in Xvfb dbus-daemon desktop-file-validate; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
mkdir "$work/home"
# The unit as systemd reads it (its program must be there: the prefix's).
# (--man=no: the prefix's pages are not on man's path.)
XDG_RUNTIME_DIR="$work/run" systemd-analyze --user verify --man=no "$unit" >"$work/verify" 2>&1 || {
  cat "$work/verify" >&2
  fail "systemd-analyze verify finds fault with $unit"
}
[ -s "$work/verify" ] && fail "systemd-analyze verify warns about $unit: $(cat "$work/verify")"
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  namespace=(unshare -m)
elif unshare -rm true 2>/dev/null; then
  namespace=(unshare -rm)
else
  echo "No mount namespace here for a user manager: only systemd-analyze verify checked the unit"
  exit 77
fi

# In the namespace: the session's X server, bus and user manager, and the
# checks. Each process it starts is ended by its own id on the way out.
cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
. "$SOURCE/tests/install/common.sh"
pids=()
manager=
cleanup() {
  local i
  # The manager is asked to end, so that it stops its units first.
  if [ -n "$manager" ]; then
    systemctl --user exit >/dev/null 2>&1 || true
    for _ in $(seq 50); do kill -0 "$manager" 2>/dev/null || break; sleep 0.1; done
  fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
mount -t tmpfs none /run
mkdir -p /run/systemd/system

: >"$WORK/display"
Xvfb -displayfd 9 -screen 0 320x240x24 -nolisten tcp -noreset 9>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=:$(tr -d '\n' <"$WORK/display")

# Idle start turned on in the dialog, with a saver chosen.
config="$XDG_CONFIG_HOME"
printf '%s\n' 'wait-dialog "Desktop"' 'select 101 "Kelvo'"'"'s Wild Polys"' 'check 106 on' 'press IDOK' \
  'wait-gone dialog "Desktop"' >"$WORK/on.script"
"$PREFIX/bin/kelvo-desktop" --headless --script="$WORK/on.script" --for=60000 >"$WORK/dialog.log" 2>&1 ||
  fail "the dialog did not turn idle start on: $(cat "$WORK/dialog.log")"
entry="$config/autostart/kelvo-desktop-daemon.desktop"
[ -f "$entry" ] || fail "no autostart entry after OK"
desktop-file-validate "$entry" || fail "the autostart entry is not valid"
grep -qx "Exec=\"$PREFIX/libexec/kelvo-screen-savers/kelvo-desktop\" --daemon" "$entry" ||
  fail "the autostart entry does not start the installed watch: $(grep Exec "$entry")"
grep -qx 'X-GNOME-HiddenUnderSystemd=true' "$entry" || fail "the autostart entry would start a second watch under systemd"
[ "$(readlink -f "$config/systemd/user/graphical-session.target.wants/kelvo-desktop-daemon.service")" = "$(readlink -f "$UNIT")" ] ||
  fail "the unit is not linked into graphical-session.target.wants"

# The login: a session bus, then the user manager on it, which the
# session tells its display and brings to graphical-session.target (only
# another unit may start it: a target of the test's own, as a desktop's
# session does it).
mkdir -p "$config/systemd/user"
printf '[Unit]\nDescription=The test session\nBindsTo=graphical-session.target\nWants=graphical-session.target\n' \
  >"$config/systemd/user/kelvo-test-session.target"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" >"$WORK/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/bus" ] || fail "dbus-daemon did not start: $(cat "$WORK/dbus.log")"
(unset DISPLAY && exec "$SYSTEMD" --user) >"$WORK/manager.log" 2>&1 &
manager=$!
pids+=($!)
state=
for _ in $(seq 100); do
  state=$(systemctl --user is-system-running 2>/dev/null) && break
  case $state in running | degraded) break ;; esac
  sleep 0.1
done
case $state in running | degraded) ;; *) fail "the user manager did not start ($state): $(tail "$WORK/manager.log")" ;; esac
systemctl --user is-enabled kelvo-desktop-daemon.service >"$WORK/enabled" 2>&1 || true
grep -qx -e enabled -e linked "$WORK/enabled" || fail "systemctl says the unit is $(cat "$WORK/enabled")"
systemctl --user is-active kelvo-desktop-daemon.service >/dev/null && fail "the watch ran before the session began"
systemctl --user import-environment DISPLAY
systemctl --user start kelvo-test-session.target || fail "the session did not start"

service=kelvo-desktop-daemon.service
for _ in $(seq 100); do systemctl --user is-active --quiet "$service" && break; sleep 0.1; done
systemctl --user is-active --quiet "$service" ||
  fail "the idle watch did not start: $(systemctl --user status "$service" --no-pager 2>&1 | tail -5)"
pid=$(systemctl --user show -p MainPID --value "$service")
[ "$(tr '\0' ' ' <"/proc/$pid/cmdline")" = "$PREFIX/libexec/kelvo-screen-savers/kelvo-desktop --daemon " ] ||
  fail "the unit runs $(tr '\0' ' ' <"/proc/$pid/cmdline")"
sleep 1.5
systemctl --user is-active --quiet "$service" ||
  fail "the idle watch ended: $(systemctl --user status "$service" --no-pager 2>&1 | tail -5)"
# Its instance lock on the display (whose name stands with "_" for ":").
[ -e "$XDG_RUNTIME_DIR/kelvo/desktop-daemon@x11-${DISPLAY//:/_}.lock" ] ||
  fail "the idle watch holds no lock on $DISPLAY: $(ls "$XDG_RUNTIME_DIR/kelvo")"
# Stopped, it ends cleanly (SIGTERM: status 0, not a failure).
systemctl --user stop "$service"
[ "$(systemctl --user show -p Result --value "$service")" = success ] ||
  fail "the idle watch did not end cleanly: $(systemctl --user show -p Result --value "$service")"

# Turned off, the files are gone.
printf '%s\n' 'wait-dialog "Desktop"' 'expect-checked 106 on' 'check 106 off' 'press IDOK' \
  'wait-gone dialog "Desktop"' >"$WORK/off.script"
"$PREFIX/bin/kelvo-desktop" --headless --script="$WORK/off.script" --for=60000 >"$WORK/dialog.log" 2>&1 ||
  fail "the dialog did not turn idle start off: $(cat "$WORK/dialog.log")"
left=$(find "$config/autostart" "$config/systemd/user" -name 'kelvo-desktop-daemon*')
[ -z "$left" ] || fail "idle start left: $left"
echo "systemd's user manager starts the idle watch by its unit once idle start is on"
SESSION

env -i PATH=/usr/bin:/bin "HOME=$work/home" "XDG_CONFIG_HOME=$work/home/.config" "XDG_RUNTIME_DIR=$work/run" \
  "SOURCE=$SOURCE" "PREFIX=$PREFIX" "WORK=$work" "UNIT=$unit" "SYSTEMD=$systemd" \
  "${namespace[@]}" bash "$work/session.sh"
