#!/usr/bin/env bash
# xscreensaver.sh SOURCE PREFIX - the installed savers as xscreensaver's
# hacks, on a virtual X server, as an ordinary user:
#   - kelvo-xscreensaver add puts the family into the user's settings file by
#     their names, keeping the user's own lines (adding again changes
#     nothing), and remove takes them out again: the file is as it was;
#   - xscreensaver's daemon runs each saver in turn, and the screen shows it
#     drawing; with --fps the frame-rate overlay is in the bottom left
#     corner, and without it not (poly draws no white; the overlay's text is
#     white);
#   - xscreensaver's settings program runs each saver's preview, its command
#     line with --window-id, which draws into the preview window, with the
#     switches of every widget of the saver's description, and the saver
#     warns of no switch or setting it did not take. Where a private mount
#     namespace can be had (as root), the settings program reads the
#     installed descriptions, finds each switch a widget of its own (it
#     drops and reports those it does not) and finds nothing wrong in them.
# The daemon refuses to run hacks as root, so as root it runs as an ordinary
# user made for the test (and removed after it); otherwise as the user at
# hand.
set -euo pipefail
SOURCE=$1 PREFIX=$2
. "$SOURCE/tests/install/common.sh"

user=kelvo-xss-$$ # the ordinary user, when the test runs as root: one per run

for tool in Xvfb xscreensaver xscreensaver-command xscreensaver-settings import convert display xmllint; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test installs it)"
done

# The daemon starts a hack with --root, to draw in the window it gives;
# a build whose platform has no host for that cannot run under it.
if ! "$PREFIX/libexec/xscreensaver/kelvo-poly" --help 2>&1 | grep -- '--root' >/dev/null; then
  echo "The installed kelvo-poly has no --root switch (no X11 host in this build): not run"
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
prefix="$work/prefix"
hacks="$prefix/libexec/xscreensaver"
home="$work/home"
mkdir "$home"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  useradd --no-create-home --home-dir "$home" --shell /bin/sh "$user" || fail "cannot make the user $user"
  made_user=1
  chown "$user" "$home"
  as_user=(runuser -u "$user" --)
fi
user_env=(env -i "HOME=$home" PATH=/usr/bin:/bin)

# A virtual X server of size $1, on a display it picks and tells through a
# file: the user's display from then on.
display=
start_server() {
  local told="$work/display-$1"
  : >"$told"
  setsid Xvfb -displayfd 9 -screen 0 "$1x24" -nolisten tcp -noreset 9>"$told" >"$work/xvfb-$1.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$told" ] && break
    sleep 0.1
  done
  [ -s "$told" ] || fail "Xvfb did not start: $(cat "$work/xvfb-$1.log")"
  display=:$(tr -d '\n' <"$told")
  user_env+=("DISPLAY=$display")
}
start_server 320x240
as() { "${as_user[@]}" "${user_env[@]}" "$@"; }
# A desktop to start from, for the savers that show it (bouncer, torch): a
# picture on the root window (display leaves it there and ends, with status
# 1 on this server).
convert -size 320x240 gradient:green-yellow "$work/desktop.png"
display -display "$display" -window root "$work/desktop.png" 2>/dev/null || true
command_() { as xscreensaver-command "$@"; }

# ---- Pictures -----------------------------------------------------------------

# The pixels of a picture that are not black.
lit() { convert "$1" -fx '(u.r + u.g + u.b > 0.1) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:; }
# The pixels in which two pictures of one size differ.
differ() {
  convert "$1" "$2" -compose difference -composite -fx '(u.r + u.g + u.b > 0) ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:
}
# The white pixels in the overlay's place: the bottom left 112x28 of a
# 320x240 screen.
white_corner() {
  convert "$1" -gravity SouthWest -crop 112x28+0+0 +repage \
    -fx '(u.r > 0.9 && u.g > 0.9 && u.b > 0.9) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}
# Waits (up to 20 s) until a window shows a drawing that moves: two pictures
# of it a moment apart are lit and differ. $1 the window, $2 a name for the
# pictures; the second is kept as $work/$2.png.
drawing() {
  local a="$work/$2-a.png" b="$work/$2.png"
  for _ in $(seq 40); do
    sleep 0.2
    import -display "$display" -window "$1" "png:$a" 2>/dev/null || continue
    sleep 0.3
    import -display "$display" -window "$1" "png:$b" 2>/dev/null || continue
    [ "$(lit "$b")" -ge 50 ] && [ "$(differ "$a" "$b")" -ge 20 ] && return 0
  done
  return 1
}

# ---- The settings file, made by kelvo-xscreensaver ------------------------------

# The user's settings: no lock, no fading, and a line of the user's own in
# the list, which kelvo-xscreensaver leaves alone: poly by the program's own
# file (not the link of the family's name), with the frame rate.
user_poly="$prefix/libexec/kelvo-screen-savers/poly"
cat >"$home/.xscreensaver" <<SETTINGS
mode:		one
selected:	0
lock:		False
splash:		False
fade:		False
unfade:		False
timeout:	0:30:00
cycle:		0:30:00
dpmsEnabled:	False
grabDesktopImages: False

programs:								      \\
	"Wild Polys with frame rate"  $user_poly --root --fps	    \\n\\

pointerHysteresis:  10
SETTINGS
[ -n "${as_user[*]}" ] && chown "$user" "$home/.xscreensaver"
cp "$home/.xscreensaver" "$work/settings.before"

as "$prefix/bin/kelvo-xscreensaver" add >"$work/add.out" || fail "kelvo-xscreensaver add failed: $(cat "$work/add.out")"
[ -f "$home/.xscreensaver.kelvo.bak" ] && cmp -s "$home/.xscreensaver.kelvo.bak" "$work/settings.before" ||
  fail "kelvo-xscreensaver add kept no copy of the file as it was"
# The list: the user's line first, then each saver by its name and path.
mapfile -t entries < <(sed -n '/^programs:/,/^$/p' "$home/.xscreensaver" | sed -n 's/\\n\\$//p' | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
[ "${#entries[@]}" -eq $(($(savers | wc -l) + 1)) ] || fail "the list holds ${#entries[@]} entries: ${entries[*]}"
[ "${entries[0]}" = "\"Wild Polys with frame rate\"  $user_poly --root --fps" ] || fail "the user's line changed: ${entries[0]}"
order=()
for ((k = 1; k < ${#entries[@]}; k++)); do
  entry=${entries[k]}
  s=$(sed -n 's|.*/libexec/xscreensaver/kelvo-\([a-z]*\) --root$|\1|p' <<<"$entry")
  [ -n "$s" ] || fail "entry $k is not a saver's: $entry"
  label=$(xmllint --xpath 'string(/screensaver/@_label)' "$prefix/share/xscreensaver/config/kelvo-$s.xml")
  [ "$entry" = "\"$label\"  $hacks/kelvo-$s --root" ] || fail "entry $k is not \"$label\" $hacks/kelvo-$s --root: $entry"
  order+=("$s")
done
[ "$(printf '%s\n' "${order[@]}" | sort)" = "$(savers | sort)" ] || fail "the list does not hold each saver once: ${order[*]}"
# Everything outside the list is as it was.
diff <(sed '/^programs:/,/^$/d' "$work/settings.before") <(sed '/^programs:/,/^$/d' "$home/.xscreensaver") >&2 ||
  fail "kelvo-xscreensaver add changed lines outside the list"
cp "$home/.xscreensaver" "$work/settings.added"
as "$prefix/bin/kelvo-xscreensaver" add >/dev/null || fail "kelvo-xscreensaver add failed the second time"
cmp -s "$home/.xscreensaver" "$work/settings.added" || fail "adding the savers again changed the file"

# ---- The daemon runs each saver ---------------------------------------------------

: >"$work/daemon.log"
setsid "${as_user[@]}" "${user_env[@]}" xscreensaver --no-splash --verbose >"$work/daemon.log" 2>&1 &
pids+=($!)
daemon_started=1
for _ in $(seq 100); do
  command_ -time >/dev/null 2>&1 && break
  sleep 0.1
done
command_ -time >/dev/null 2>&1 || fail "the xscreensaver daemon did not start: $(tail -n 20 "$work/daemon.log")"

# Runs entry $1 (its command $2): the daemon forks it, it keeps running and
# the screen shows it drawing. Sets `hack_pid`. (xscreensaver-command counts
# the entries from 1.)
hack_pid=
run_entry() {
  local n=$1 command=$2 line
  command_ -select $((n + 1)) >/dev/null || fail "xscreensaver-command -select $((n + 1)) failed"
  line=
  for _ in $(seq 100); do
    line=$(grep -F "forked \"$command\" in pid" "$work/daemon.log" | tail -n 1 || true)
    [ -n "$line" ] && [ "$line" != "${last_fork:-}" ] && break
    line=
    sleep 0.2
  done
  [ -n "$line" ] || fail "the daemon did not start $command: $(tail -n 20 "$work/daemon.log")"
  last_fork=$line
  hack_pid=$(sed -n 's/.* in pid \([0-9]*\).*/\1/p' <<<"$line")
  drawing root "screen-$n" || fail "the screen does not show $command drawing (kept in ${TMPDIR:-/tmp}/kelvo-xss-$n.png)$(cp "$work/screen-$n.png" "${TMPDIR:-/tmp}/kelvo-xss-$n.png" 2>/dev/null)"
  if grep -q "child pid $hack_pid .* exited" "$work/daemon.log"; then
    grep "pid $hack_pid" "$work/daemon.log" >&2
    fail "$command did not keep running under the daemon"
  fi
}

# With --fps the overlay comes within a second or two.
run_entry 0 "$user_poly --root --fps"
white=0
for _ in $(seq 20); do
  sleep 0.5
  import -display "$display" -window root "png:$work/fps.png"
  white=$(white_corner "$work/fps.png")
  [ "$white" -ge 40 ] && break
done
[ "$white" -ge 40 ] || fail "poly --fps shows $white white pixels in the bottom left corner, not the frame-rate overlay"
echo "the daemon runs poly --fps: $white pixels of the overlay's text"
for ((k = 1; k < ${#entries[@]}; k++)); do
  s=${order[k - 1]}
  run_entry "$k" "$hacks/kelvo-$s --root"
  # Without --fps there is no overlay: poly's colours hold no white.
  if [ "$s" = poly ]; then
    for i in 1 2 3 4; do
      sleep 0.5
      import -display "$display" -window root "png:$work/plain.png"
      [ "$(white_corner "$work/plain.png")" -eq 0 ] || fail "kelvo-poly without --fps shows white in the overlay's corner"
    done
  fi
  echo "the daemon runs kelvo-$s"
done
command_ -exit >/dev/null 2>&1 || true
daemon_started=
sleep 1

# ---- And out again ------------------------------------------------------------------

cp "$work/settings.added" "$home/.xscreensaver"
as "$prefix/bin/kelvo-xscreensaver" remove >/dev/null || fail "kelvo-xscreensaver remove failed"
if ! cmp -s "$home/.xscreensaver" "$work/settings.before"; then
  diff "$work/settings.before" "$home/.xscreensaver" >&2
  fail "kelvo-xscreensaver remove did not give back the file as it was"
fi
echo "kelvo-xscreensaver took the savers out again"

# ---- The settings program's previews ----------------------------------------------

# The switches the settings program gives a saver whose widgets are set away
# from their defaults, in the widgets' order. $2 set: each check box that is
# off by default checked, each slider at its other end, each menu at its
# last choice; unset: each check box that is on by default unchecked.
widget_switches() {
  local xml=$1 kind=$2 n k node arg low high default value
  n=$(xmllint --xpath 'count(//boolean | //number | //select)' "$xml")
  for ((k = 1; k <= n; k++)); do
    node="(//boolean | //number | //select)[$k]"
    case $kind:$(xmllint --xpath "name($node)" "$xml") in
      set:boolean) xmllint --xpath "string($node/@arg-set)" "$xml" ;;
      unset:boolean) xmllint --xpath "string($node/@arg-unset)" "$xml" ;;
      set:select) xmllint --xpath "string($node/option[last()]/@arg-set)" "$xml" ;;
      set:number)
        arg=$(xmllint --xpath "string($node/@arg)" "$xml")
        low=$(xmllint --xpath "string($node/@low)" "$xml")
        high=$(xmllint --xpath "string($node/@high)" "$xml")
        default=$(xmllint --xpath "string($node/@default)" "$xml")
        value=$high
        [ "$default" = "$high" ] && value=$low
        printf '%s' "${arg/\%/$value}"
        ;;
    esac
    echo
  done | sed '/^$/d' | tr '\n' ' ' | sed 's/ *$//'
}

# The settings program runs on a server of its own, of a size its window
# fits in, with a desktop that differs from place to place both ways: the
# preview's desktop is cut from it, and on a uniform one bouncer's scroll
# and torch's light would show no change (only the overlay's figures would,
# now and then).
start_server 1280x1024
convert -size 1280x1024 radial-gradient:yellow-blue "$work/desktop-1280.png"
display -display "$display" -window root "$work/desktop-1280.png" 2>/dev/null || true

# It reads descriptions from xscreensaver's own folder only: with a mount
# namespace of its own, the installed ones are put there.
config=/usr/share/xscreensaver/config
descriptions=
settings_cmd=(setsid "${as_user[@]}" "${user_env[@]}" xscreensaver-settings --debug)
if [ -d "$config" ] && unshare -m true 2>/dev/null; then
  settings_cmd=(setsid unshare -m sh -c "mount --bind '$prefix/share/xscreensaver/config' '$config' && exec \"\$@\"" sh
    "${as_user[@]}" "${user_env[@]}" xscreensaver-settings --debug)
  descriptions=1
fi

# Entry $1 of the list as command $2, selected in the settings program: its
# preview is that command line (after the settings program read the
# description, with the switches in the order of its widgets, none dropped),
# and nothing was warned about, by the settings program or by the saver,
# whose standard error goes to the same place. $3 "drawing": the preview
# window shows the saver drawing.
preview() {
  local k=$1 command=$2 s log settings_pid window scheduled member
  s=${order[k - 1]}
  sed "s|$hacks/kelvo-$s --root\t|$command\t|; s/^selected:.*/selected:\t$k/" "$work/settings.added" >"$home/.xscreensaver"
  grep -qF "$command" "$home/.xscreensaver" || fail "no line of kelvo-$s to give its switches"
  log="$work/settings-$s-$k.log"
  # Made here: the background job opens it in its own time, maybe after
  # the first look into it.
  : >"$log"
  "${settings_cmd[@]}" >"$log" 2>&1 &
  settings_pid=$!
  pids+=("$settings_pid")
  window=
  for _ in $(seq 100); do
    window=$(sed -n 's/.*XSCREENSAVER_WINDOW=\(0x[0-9A-Fa-f]*\).*/\1/p' "$log" | tail -n 1)
    [ -n "$window" ] && grep -q "forked [0-9]* (kelvo-$s)" "$log" && break
    window=
    sleep 0.2
  done
  [ -n "$window" ] || fail "xscreensaver-settings started no preview of kelvo-$s: $(tail -n 20 "$log")"
  if [ "${3:-}" = drawing ]; then
    drawing "$window" "preview-$s" || fail "the preview of kelvo-$s draws nothing in its window: $(tail -n 20 "$log")"
  else
    sleep 1
  fi
  scheduled=$(sed -n 's/.*scheduling preview "\(.*\)"$/\1/p' "$log" | tail -n 1)
  [ "$scheduled" = "$command" ] || fail "xscreensaver-settings previews \"$scheduled\", not \"$command\""
  if [ -n "$descriptions" ]; then
    grep -q "reading $config/kelvo-$s.xml" "$log" || fail "xscreensaver-settings did not read the description of kelvo-$s"
  fi
  if grep -i -E "warning|no match|not a valid|is required|kelvo-$s: " "$log" >&2; then
    fail "the preview of kelvo-$s was warned about"
  fi
  for member in $(ps -o pid= -s "$settings_pid"); do kill -TERM "$member" 2>/dev/null || true; done
  wait "$settings_pid" 2>/dev/null || true
}

for ((k = 1; k < ${#entries[@]}; k++)); do
  s=${order[k - 1]}
  xml="$prefix/share/xscreensaver/config/kelvo-$s.xml"
  set_switches=$(widget_switches "$xml" set)
  preview "$k" "$hacks/kelvo-$s --root${set_switches:+ $set_switches}" drawing
  unset_switches=$(widget_switches "$xml" unset)
  [ -n "$unset_switches" ] && preview "$k" "$hacks/kelvo-$s --root $unset_switches"
  echo "xscreensaver-settings previews kelvo-$s with ${set_switches:-no switches}${unset_switches:+, and with $unset_switches}"
done
