# common.sh - what the install tests share: the layout an install must
# have, read from the source tree, so that a saver or program added there
# is expected in the install too. Sourced by the tests with SOURCE set.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The savers there are: one folder with a CMakeLists.txt each.
savers() {
  local dir
  for dir in "$SOURCE"/savers/*/; do
    if [ -f "$dir/CMakeLists.txt" ]; then basename "$dir"; fi
  done
}

# Every file and link an install puts under the prefix, one a line,
# relative to it.
expected_layout() {
  local s
  echo bin/kelvo-desktop
  echo bin/kelvo-rc
  echo bin/lssavers
  echo bin/kelvo-xscreensaver
  echo lib/kelvo-screen-savers/help
  echo lib/kelvo-screen-savers/libkelvofx.so
  echo lib/kelvo-screen-savers/libplatform.so
  echo libexec/kelvo-screen-savers/kelvo-desktop
  echo libexec/kelvo-screen-savers/lssavers
  echo libexec/kelvo-screen-savers/kelvo-xscreensaver
  echo share/doc/kelvo-screen-savers/LICENSE-fonts.txt
  echo share/kelvo-screen-savers/help/control.hlp
  echo share/man/man1/kelvo-desktop.1
  echo share/man/man1/kelvo-rc.1
  echo share/man/man1/lssavers.1
  for s in $(savers); do
    echo "libexec/kelvo-screen-savers/$s"
    echo "libexec/xscreensaver/kelvo-$s"
    echo "share/man/man6/kelvo-$s.6"
    echo "share/xscreensaver/config/kelvo-$s.xml"
  done
}

# What is under a prefix, in the same form.
actual_layout() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n')
}

# A script for the platform's runner: F1 in the Change Password dialog of
# a saver's settings, which opens the help file, then Cancel twice.
help_script() {
  printf '%s\n' 'wait-dialog 2003' 'press 109' 'wait-dialog 2000' 'key F1' 'wait-window HelpViewer' \
    'key alt+f4' 'wait-gone window HelpViewer' 'press IDCANCEL' 'wait-gone dialog 2000' 'press IDCANCEL'
}
