#!/usr/bin/env bash
# layout.sh SOURCE BUILD PREFIX - what cmake --install put under PREFIX
# (the install_prefix fixture): every program, library, description, page,
# menu entry and document and nothing else, links and RUNPATHs relative to
# where the files are, the texts naming only installed paths, the
# installed savers and tools working from a copy of the tree moved
# elsewhere, in a clean environment, with the build and source trees out of
# sight where the machine allows that, and the install's own removal
# taking away exactly what it made.
set -euo pipefail
SOURCE=$1 BUILD=$2 PREFIX=$3
. "$SOURCE/tests/install/common.sh"

command -v xmllint >/dev/null || fail "xmllint is missing (scripts/deps.sh test installs libxml2-utils)"
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is missing (scripts/deps.sh test installs desktop-file-utils)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The layout, exactly.
expected_layout | sort >"$work/expected"
actual_layout "$PREFIX" | sort >"$work/actual"
diff -u "$work/expected" "$work/actual" || fail "the installed files differ from the layout (- missing, + extra)"

# The manifest cmake --install wrote lists every one of them, so that the
# README's removal takes everything away.
sed "s|^$PREFIX/||" "$PREFIX.manifest" | sort >"$work/manifest"
diff -u "$work/expected" "$work/manifest" || fail "install_manifest.txt does not list the installed files"

# Links are relative and lead to a file of the tree.
while read -r path; do
  if [ -L "$PREFIX/$path" ]; then
    target=$(readlink "$PREFIX/$path")
    case $target in /*) fail "$path links to an absolute path: $target" ;; esac
    resolved=$(readlink -f "$PREFIX/$path")
    case $resolved in "$(readlink -f "$PREFIX")"/*) ;; *) fail "$path leads out of the prefix: $resolved" ;; esac
  fi
done <"$work/expected"

# The programs and libraries find each other through $ORIGIN alone.
for file in "$PREFIX"/libexec/kelvo-screen-savers/* "$PREFIX"/lib/kelvo-screen-savers/*.so; do
  runpath=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  case $runpath in
    '$ORIGIN' | '$ORIGIN/'*) ;;
    *) fail "${file#"$PREFIX"/} has RUNPATH '$runpath', not one relative to \$ORIGIN" ;;
  esac
done

# A copy of the tree elsewhere works as well: nothing in it names the
# prefix it was installed to, apart from the texts that tell a user what
# to run (the xscreensaver descriptions, the pages, the menu entry, the
# unit).
moved="$work/moved"
cp -a "$PREFIX" "$moved"
for file in "$moved"/libexec/xscreensaver/* "$moved"/libexec/kelvo-screen-savers/* "$moved"/lib/kelvo-screen-savers/*.so; do
  ldd "$file" >"$work/ldd" || fail "ldd ${file#"$moved"/} failed"
  if grep -q "not found" "$work/ldd"; then
    cat "$work/ldd" >&2
    fail "${file#"$moved"/} does not find a library"
  fi
  for library in libplatform.so libkelvofx.so; do
    if grep -q "^[[:space:]]*$library " "$work/ldd"; then
      found=$(sed -n "s/^[[:space:]]*$library => \([^ ]*\) .*/\1/p" "$work/ldd")
      [ "$(readlink -f "$found")" = "$(readlink -f "$moved/lib/kelvo-screen-savers/$library")" ] ||
        fail "${file#"$moved"/} loads $library from $found, not from the installed tree"
    fi
  done
done

# The xscreensaver descriptions: the saver's name, its display name (as
# lssavers reads it from the program), the command with --root, and the
# settings dialog's command under the prefix.
env -i PATH=/usr/bin:/bin "$moved/bin/lssavers" >"$work/listed" || fail "the installed lssavers failed"
for s in $(savers); do
  xml="$PREFIX/share/xscreensaver/config/kelvo-$s.xml"
  label=$(awk -F '\t' -v s="$s" '$2 == s { print $1 }' "$work/listed")
  [ -n "$label" ] || fail "lssavers does not list the installed $s: $(cat "$work/listed")"
  xmllint --noout "$xml" || fail "$xml is not well-formed XML"
  grep -q "<screensaver name=\"kelvo-$s\" _label=\"$label\">" "$xml" || fail "$xml: not the screensaver kelvo-$s, \"$label\""
  grep -q '<command arg="--root"/>' "$xml" || fail "$xml: no --root command"
  grep -qF "$PREFIX/libexec/xscreensaver/kelvo-$s /c" "$xml" || fail "$xml: no settings command under the prefix"
  grep -q '@[A-Z_]*@' "$xml" && fail "$xml: a placeholder was left"
  # The saver's page: what a user needs, its settings in control.ini's
  # section (string 1007 of its resources), the testing switches left to
  # kelvo-switches(7).
  page="$PREFIX/share/man/man6/kelvo-$s.6.gz"
  page_text "$page" >"$work/page"
  grep -q "^\.TH \"KELVO-${s^^}\" \"6\"" "$work/page" || fail "$page: no .TH header of section 6"
  section=$(sed -n 's/^ *1007, *"\(.*\)"$/\1/p' "$SOURCE/savers/$s/$s.rc")
  [ -n "$section" ] || fail "no string 1007 in savers/$s/$s.rc"
  for text in --window --display=N --scale=N --record=FILE.gif --snapshot=FILE.png --for=MS /s /c control.ini \
    mousemove PWProtected "\"$section\"" "kelvo-$s /c" "kelvo-$s --root" kelvo-switches; do
    grep -F -- "$text" "$work/page" >/dev/null || fail "$page does not mention $text"
  done
  for text in --trace=FILE --fail=NAME --script=FILE; do
    grep -F -- "$text" "$work/page" >/dev/null && fail "$page lists the testing switch $text (kelvo-switches(7) has them)"
  done
done
page_text "$PREFIX/share/man/man7/kelvo-switches.7.gz" >"$work/page"
for text in --headless --screen=WxH --ini-dir=DIR --script=FILE --trace=FILE --fail=NAME --record=FILE.gif; do
  grep -F -- "$text" "$work/page" >/dev/null || fail "kelvo-switches.7 does not mention $text"
done
[ "$(wc -l <"$work/listed")" -eq "$(savers | wc -l)" ] || fail "lssavers lists more than the savers: $(cat "$work/listed")"
for page in kelvo-desktop lssavers; do
  page_text "$PREFIX/share/man/man1/$page.1.gz" | grep -q "^\.TH \"${page^^}\" \"1\"" ||
    fail "$page.1: no .TH header of section 1"
done

# Every page is compressed as Debian does it (gzip at its best, no name or
# time stored), and names only paths that are installed: every path under
# the prefix it gives is there, and none reads PREFIX, a placeholder or a
# file of the source tree.
for page in "$PREFIX"/share/man/man*/*.gz; do
  name=${page#"$PREFIX"/}
  [ "$(od -An -tx1 -j3 -N6 "$page" | tr -d ' ')" = 000000000002 ] ||
    fail "$name is not compressed by gzip -9n (a name or time is stored, or not the best compression)"
  page_text "$page" >"$work/page"
  for path in $(grep -o "$PREFIX/[^ ,;:)\"]*" "$work/page" | sed 's/[.]*$//' | sort -u); do
    [ -e "$path" ] || fail "$name names $path, which is not installed"
  done
  grep -n -e PREFIX -e '@[a-z]*@' -e '[a-z]*/[a-z_/]*\.\(md\|cpp\|h\|rc\)\b' "$work/page" | grep -v "$PREFIX/share/doc/" &&
    fail "$name names a path that is not installed"
done

# The menu entry is valid and starts the installed kelvo-desktop; its icon
# is a picture of the icon's size with transparency.
entry="$PREFIX/share/applications/kelvo-desktop.desktop"
desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$exec_line" ] || fail "$entry starts $exec_line, which is not an installed program"
grep -q '^Icon=kelvo-desktop$' "$entry" || fail "$entry does not show the kelvo-desktop icon"
identify -format '%m %wx%h %A\n' "$PREFIX/share/icons/hicolor/32x32/apps/kelvo-desktop.png" >"$work/icon"
grep -qi '^PNG 32x32 \(true\|blend\)' "$work/icon" || fail "the icon is not a 32x32 PNG with transparency: $(cat "$work/icon")"
unit="$PREFIX/lib/systemd/user/kelvo-desktop-daemon.service"
grep -qx "ExecStart=$PREFIX/libexec/kelvo-screen-savers/kelvo-desktop --daemon" "$unit" ||
  fail "$unit does not start the installed idle watch: $(grep ExecStart "$unit")"
grep -qx 'WantedBy=graphical-session.target' "$unit" || fail "$unit is not wanted by graphical-session.target"


# The installed programs run from the moved tree in a clean environment.
# Where the machine lets us, the build and source trees are hidden behind
# empty folders, so that nothing of them can be reached.
first=$(savers | sed -n 1p)
section=$(awk -F '\t' -v s="$first" '$2 == s { print $1 }' "$work/listed")
mkdir "$work/home"
printf '[ScreenSaver.%s]\nPWProtected=1\n' "$section" >"$work/home/control.ini"
help_script >"$work/help.script"
cat >"$work/run.sh" <<RUN
set -u
cd /
saver="$moved/libexec/xscreensaver/kelvo-$first"
"\$saver" --headless --ini-dir="$work/home" --for=1500 --snapshot="$work/run.png" /s
echo "run \$?"
"\$saver" --headless --ini-dir="$work/home" --script="$work/help.script" --trace="$work/help.trace" /c
echo "settings \$?"
"$moved/bin/kelvo-desktop" --help >/dev/null
echo "desktop \$?"
PATH="$moved/bin:\$PATH" kelvo-$first --headless --ini-dir="$work/home" --for=500 --snapshot="$work/path.png" /s
echo "path \$?"
RUN
clean=(env -i "HOME=$work/home" PATH=/usr/bin:/bin)
hidden="hiding $BUILD and $SOURCE"
if unshare -m true 2>/dev/null; then
  hide=(unshare -m sh -c "mount -t tmpfs none '$BUILD' && mount -t tmpfs none '$SOURCE' && exec bash '$work/run.sh'")
elif unshare -rm true 2>/dev/null; then
  hide=(unshare -rm sh -c "mount -t tmpfs none '$BUILD' && mount -t tmpfs none '$SOURCE' && exec bash '$work/run.sh'")
else
  hide=(bash "$work/run.sh")
  hidden="the build and source trees still in place (no mount namespace here)"
fi
echo "Running the installed programs from $moved, $hidden"
"${clean[@]}" "${hide[@]}" >"$work/statuses" 2>"$work/errors" || true
expected_statuses=$(printf 'run 0\nsettings 1\ndesktop 0\npath 0\n')
if [ "$(cat "$work/statuses")" != "$expected_statuses" ]; then
  cat "$work/errors" >&2
  fail "the installed programs ended with: $(tr '\n' ' ' <"$work/statuses")"
fi
[ -s "$work/run.png" ] || fail "the installed $first wrote no snapshot"
grep -q '"control.hlp", 1, 9000) = 1' "$work/help.trace" ||
  fail "the installed $first did not find its help file: $(grep WinHelp "$work/help.trace")"
[ -s "$work/path.png" ] || fail "kelvo-$first on PATH wrote no snapshot"

# The install's own removal takes away all it made and nothing else, from
# the moved tree too; the family's emptied folders go with it.
mkdir -p "$moved/bin" && echo mine >"$moved/bin/someone-elses"
sh "$moved/share/kelvo-screen-savers/uninstall.sh" >/dev/null || fail "uninstall.sh failed"
(cd "$moved" && find . \( -type f -o -type l \) -printf '%P\n') >"$work/left"
[ "$(cat "$work/left")" = bin/someone-elses ] || fail "uninstall.sh left or took: $(tr '\n' ' ' <"$work/left")"
find "$moved" -depth -type d -name 'kelvo-screen-savers' | grep . && fail "uninstall.sh left the family's folders"

# The build tool and its page come only with the development component.
cmake --install "$BUILD" --prefix "$work/development" --component development >/dev/null ||
  fail "cmake --install --component development failed"
[ -x "$work/development/bin/kelvo-rc" ] && [ -s "$work/development/share/man/man1/kelvo-rc.1.gz" ] ||
  fail "the development component has no kelvo-rc and page: $(cd "$work/development" && find . -type f)"
echo "The installed layout is complete, works from $moved and is removed again"
