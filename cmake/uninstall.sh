#!/bin/sh
# Removes what `cmake --install` put under this prefix: the files and
# links listed in installed-files beside this script, relative to the
# prefix (@KELVO_DATA_TO_PREFIX@ from here), and then the family's own folders where they are
# left empty. Nothing else is touched, so it is safe wherever the tree was
# installed or moved to. The user's own files (~/.config/kelvo/, and idle
# start's entries in ~/.config/autostart/ and ~/.config/systemd/user/) stay.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(cd "$here/@KELVO_DATA_TO_PREFIX@" && pwd)
list="$here/installed-files"
if [ ! -f "$list" ]; then
  echo "uninstall.sh: no list of installed files at $list" >&2
  exit 1
fi
# The list goes with the rest: it is read from a copy.
copy=$(mktemp)
trap 'rm -f -- "$copy"' EXIT
cp -- "$list" "$copy"
while IFS= read -r path; do
  case $path in
    '' | /* | ../* | */../* | */..) continue ;;
  esac
  rm -f -- "$prefix/$path"
done <"$copy"
# The family's own folders (those named kelvo-screen-savers, and what is
# inside them) go where the removal left them empty.
while IFS= read -r path; do
  folder=$path
  while [ "${folder%/*}" != "$folder" ]; do
    folder=${folder%/*}
    case /$folder/ in
      */kelvo-screen-savers/*) rmdir -- "$prefix/$folder" 2>/dev/null || true ;;
    esac
  done
done <"$copy"
echo "Removed Kelvo's Screen Savers from $prefix"
