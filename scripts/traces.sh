#!/usr/bin/env bash
# scripts/traces.sh BINDIR OUTDIR: every saver's trace over several screen
# sizes and depths, both modes, with and without message tracing, and a
# password-protected run that shows its prompt, all headless on the fixed
# clock. A change that means to keep the savers' traces runs it before and
# after and compares: diff -r BEFORE AFTER.
set -u
if [ $# -ne 2 ]; then
  echo "usage: scripts/traces.sh BINDIR OUTDIR" >&2
  exit 2
fi
bin=$1
out=$2
top="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$out"
ini=$(mktemp -d)
trap 'rm -rf "$ini"' EXIT
# A runtime folder of its own, so that another run of the same saver
# elsewhere on the machine (a test, a second comparison) never holds the
# instance lock that these runs take.
export XDG_RUNTIME_DIR="$ini/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

run() { # NAME PROGRAM SWITCHES... MODE: one run, its trace and status in OUTDIR/NAME.trace
  local name=$1 program=$2
  shift 2
  local mode=${*: -1}
  "$program" --trace="$out/$name.trace" "${@:1:$#-1}" "$mode" >/dev/null 2>&1
  echo "status $?" >>"$out/$name.trace"
}

savers=$("$top/scripts/savers.sh") || exit 1
for saver in $savers; do
  s="$bin/$saver"
  for size_depth in 640x480:24 320x200:1 800x600:4 1024x768:8 1920x1080:24 97x61:24; do
    size=${size_depth%:*}
    depth=${size_depth#*:}
    rm -f "$ini"/*.ini "$ini"/*.script
    run "$saver-$size-$depth-run" "$s" --headless --ini-dir="$ini" --screen="$size" --depth="$depth" --for=3000 /s
  done
  rm -f "$ini"/*.ini "$ini"/*.script
  run "$saver-settings" "$s" --headless --ini-dir="$ini" --for=2000 /c
  rm -f "$ini"/*.ini "$ini"/*.script
  run "$saver-settings-msg" "$s" --headless --ini-dir="$ini" --for=2000 --trace-messages /c
  rm -f "$ini"/*.ini "$ini"/*.script
  run "$saver-run-msg" "$s" --headless --ini-dir="$ini" --for=2000 --trace-messages /s
  # Protected, with mouse moves ending it: a key brings the prompt, a wrong
  # entry and then Cancel let it run on.
  rm -f "$ini"/*.ini "$ini"/*.script
  section=$(grep -ho '1007, "[^"]*"' "$top/savers/$saver/$saver.rc" | sed 's/^1007, "//; s/"$//')
  printf '[%s]\nPWProtected=1\nmousemove=0\n' "$section" >"$ini/control.ini"
  printf 'at 500\nkey A\nat 900\ntype "X"\nkey RETURN\nat 1500\nkey escape\n' >"$ini/keys.script"
  run "$saver-keys" "$s" --headless --ini-dir="$ini" --for=3000 --script="$ini/keys.script" /s
done
