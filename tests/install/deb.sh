#!/usr/bin/env bash
# deb.sh SOURCE PACKAGE_DIR - the Debian package of the build (the
# install_package fixture): its dependencies are the packages of the
# libraries the programs really load, it installs on this machine, its
# savers run from /usr in a clean environment by the names the pages give,
# its menu entry is valid, and purging it takes every file and folder of
# its own away. It changes the machine, so it runs only as root (CMake
# option KELVO_TEST_DEB_INSTALL) and leaves alone a package installed
# before it (status 77: skipped).
set -euo pipefail
SOURCE=$1 OUT=$2
. "$SOURCE/tests/install/common.sh"
package=kelvo-screen-savers

if [ "$(id -u)" -ne 0 ]; then
  echo "Not root: the package is not installed here"
  exit 77
fi
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep "installed" >/dev/null; then
  echo "$package is installed on this machine already; the test leaves it alone"
  exit 77
fi
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing (scripts/deps.sh test installs dpkg-dev)"

work=$(mktemp -d)
installed=
cleanup() {
  [ -n "$installed" ] && dpkg --purge "$package" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

deb=$(ls "$OUT"/"$package"_*.deb)
echo "Testing $(basename "$deb")"

# Its files are the layout under /usr.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/||p' | grep -v -e '/$' -e '^$' | sort >"$work/files"
expected_layout package | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the package's files differ from the layout (- missing, + extra)"

installed=1
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  fail "dpkg -i $(basename "$deb") failed"
}
dpkg-query -W -f='${Status}' "$package" | grep "install ok installed" >/dev/null || fail "$package is not installed after dpkg -i"

# Every library outside the package that its programs and libraries link
# comes from a package it depends on.
depends=$(dpkg-query -W -f='${Depends}' "$package")
echo "Depends: $depends"
for file in /usr/libexec/kelvo-screen-savers/* /usr/lib/kelvo-screen-savers/*.so; do
  ldd "$file" >"$work/ldd"
  for needed in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    awk -v n="$needed" '$1 == n && $2 == "=>" { print $3 }' "$work/ldd" | xargs -r readlink -f
  done
done | sort -u | grep -v '^/usr/lib/kelvo-screen-savers/' >"$work/libraries"
[ -s "$work/libraries" ] || fail "no library of another package found in what the package links"
# The package that holds a file, by its path or, where /lib is /usr/lib,
# by the other of the two (dpkg knows the path the package gave).
owner_of() {
  local path
  for path in "$1" "${1#/usr}" "/usr$1"; do
    if dpkg -S "$path" >"$work/owner" 2>/dev/null; then
      # The first line, "package[:arch]: path"
      sed -n '1s/[:,].*//p' "$work/owner"
      return
    fi
  done
}
while read -r library; do
  owner=$(owner_of "$library")
  [ -n "$owner" ] || fail "no package holds $library"
  case ", $depends," in
    *", $owner "* | *", $owner,"*) ;;
    *) fail "the package loads $library of $owner, which is not among its dependencies" ;;
  esac
done <"$work/libraries"

# The installed savers and tools run from /usr, in a clean environment.
mkdir "$work/home"
clean=(env -i "HOME=$work/home" PATH=/usr/bin:/bin)
status=0
for s in $(savers); do
  "${clean[@]}" "kelvo-$s" --headless --for=1000 --snapshot="$work/$s.png" /s 2>"$work/$s.err" || status=$?
  [ "$status" -eq 0 ] || fail "kelvo-$s ended with status $status: $(cat "$work/$s.err")"
  [ -s "$work/$s.png" ] || fail "the installed kelvo-$s wrote no snapshot"
  [ -s "$work/$s.err" ] && fail "kelvo-$s said: $(cat "$work/$s.err")"
  [ -x "/usr/libexec/xscreensaver/kelvo-$s" ] || fail "no hack /usr/libexec/xscreensaver/kelvo-$s"
done
command -v kelvo-rc >/dev/null && fail "the build tool kelvo-rc is on PATH"
desktop-file-validate /usr/share/applications/kelvo-desktop.desktop || fail "the menu entry is not valid"
[ -s /usr/share/doc/$package/copyright ] || fail "no copyright file"
"${clean[@]}" lssavers >"$work/listed" || fail "the installed lssavers failed"
[ "$(wc -l <"$work/listed")" -eq "$(savers | wc -l)" ] || fail "lssavers lists: $(cat "$work/listed")"
for s in $(savers); do
  [ -f "/usr/share/xscreensaver/config/kelvo-$s.xml" ] || fail "no xscreensaver description of kelvo-$s"
  grep -qF "/usr/libexec/xscreensaver/kelvo-$s /c" "/usr/share/xscreensaver/config/kelvo-$s.xml" ||
    fail "kelvo-$s.xml does not give the settings command under /usr"
done

# Removing it leaves nothing of it.
dpkg --purge "$package" >"$work/dpkg.log" 2>&1 || {
  cat "$work/dpkg.log" >&2
  fail "dpkg --purge $package failed"
}
installed=
while read -r path; do
  if [ -e "/usr/$path" ] || [ -L "/usr/$path" ]; then fail "/usr/$path is left after removing the package"; fi
done <"$work/expected"
for folder in /usr/libexec/kelvo-screen-savers /usr/lib/kelvo-screen-savers /usr/share/kelvo-screen-savers \
  /usr/share/doc/kelvo-screen-savers; do
  [ -d "$folder" ] && fail "$folder is left after removing the package"
done
dpkg-query -W "$package" >/dev/null 2>&1 && fail "dpkg still knows $package after purging it"
echo "The package installs, runs from /usr and is removed again"
