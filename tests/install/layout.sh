#!/usr/bin/env bash
# layout.sh SOURCE BUILD PREFIX - what cmake --install put under PREFIX
# (the install_prefix fixture): every program, library, description, page
# and licence and nothing else, links and RUNPATHs relative to where the
# files are, and the installed savers and tools working from a copy of the
# tree moved elsewhere, in a clean environment, with the build and source
# trees out of sight where the machine allows that.
set -euo pipefail
SOURCE=$1 BUILD=$2 PREFIX=$3
. "$SOURCE/tests/install/common.sh"

command -v xmllint >/dev/null || fail "xmllint is missing (scripts/deps.sh test installs libxml2-utils)"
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
for file in "$PREFIX"/libexec/kelvo-screen-savers/* "$PREFIX"/lib/kelvo-screen-savers/*.so "$PREFIX/bin/kelvo-rc"; do
  runpath=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  [ "${file##*/}" = kelvo-rc ] && [ -z "$runpath" ] && continue
  case $runpath in
    '$ORIGIN' | '$ORIGIN/'*) ;;
    *) fail "${file#"$PREFIX"/} has RUNPATH '$runpath', not one relative to \$ORIGIN" ;;
  esac
done

# A copy of the tree elsewhere works as well: nothing in it names the
# prefix it was installed to, apart from the folder of the hacks in the
# xscreensaver descriptions.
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
  page="$PREFIX/share/man/man6/kelvo-$s.6"
  grep -q "^\.TH \"KELVO-${s^^}\" \"6\"" "$page" || fail "$page: no .TH header of section 6"
  # roff writes a minus as \- and marks some full stops with \&.
  for switch in --headless --screen=WxH --ini-dir=DIR --record=FILE.gif /s /c control.ini; do
    sed 's/\\&//g; s/\\//g' "$page" | grep -F -- "$switch" >/dev/null || fail "$page does not mention $switch"
  done
done
[ "$(wc -l <"$work/listed")" -eq "$(savers | wc -l)" ] || fail "lssavers lists more than the savers: $(cat "$work/listed")"
for page in kelvo-desktop lssavers kelvo-rc; do
  grep -q "^\.TH \"${page^^}\" \"1\"" "$PREFIX/share/man/man1/$page.1" || fail "$page.1: no .TH header of section 1"
done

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
"$moved/bin/kelvo-rc" >/dev/null 2>&1
echo "rc \$?"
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
expected_statuses=$(printf 'run 3\nsettings 1\ndesktop 0\nrc 2\n')
if [ "$(cat "$work/statuses")" != "$expected_statuses" ]; then
  cat "$work/errors" >&2
  fail "the installed programs ended with: $(tr '\n' ' ' <"$work/statuses")"
fi
[ -s "$work/run.png" ] || fail "the installed $first wrote no snapshot"
grep -q '"control.hlp", 1, 9000) = 1' "$work/help.trace" ||
  fail "the installed $first did not find its help file: $(grep WinHelp "$work/help.trace")"
echo "The installed layout is complete and works from $moved"
