# common.sh - what the install tests share: the layout an install must
# have, read from the source tree, so that a saver or program added there
# is expected in the install too. Sourced by the tests with SOURCE set.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The savers there are: those of savers/savers.list.
savers() {
  "$SOURCE/scripts/savers.sh"
}

# Every file and link an install puts under the prefix, one a line,
# relative to it; `expected_layout package` for the Debian package, which
# has no list of its own files and no removal script (dpkg keeps those).
expected_layout() {
  local s
  echo bin/kelvo-desktop
  echo bin/lssavers
  echo bin/kelvo-xscreensaver
  echo lib/kelvo-screen-savers/help
  echo lib/kelvo-screen-savers/libkelvofx.so
  echo lib/kelvo-screen-savers/libplatform.so
  echo lib/systemd/user/kelvo-desktop-daemon.service
  echo libexec/kelvo-screen-savers/kelvo-desktop
  echo libexec/kelvo-screen-savers/lssavers
  echo libexec/kelvo-screen-savers/kelvo-xscreensaver
  echo share/applications/kelvo-desktop.desktop
  echo share/doc/kelvo-screen-savers/LICENSE-fonts.txt
  echo share/doc/kelvo-screen-savers/changelog.gz
  echo share/doc/kelvo-screen-savers/copyright
  echo share/doc/kelvo-screen-savers/scripts.md
  echo share/icons/hicolor/32x32/apps/kelvo-desktop.png
  echo share/kelvo-screen-savers/help/control.hlp
  if [ "${1:-}" != package ]; then
    echo share/kelvo-screen-savers/installed-files
    echo share/kelvo-screen-savers/uninstall.sh
  fi
  echo share/man/man1/kelvo-desktop.1.gz
  echo share/man/man1/kelvo-xscreensaver.1.gz
  echo share/man/man1/lssavers.1.gz
  echo share/man/man7/kelvo-switches.7.gz
  for s in $(savers); do
    echo "bin/kelvo-$s"
    echo "libexec/kelvo-screen-savers/$s"
    echo "libexec/xscreensaver/kelvo-$s"
    echo "share/man/man6/kelvo-$s.6.gz"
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

# A manual page as plain text: roff's marks taken out (a minus is \-, some
# full stops are marked \&), so that switches and paths read as typed.
page_text() {
  gzip -dc "$1" | sed 's/\\&//g; s/\\(.[a-z]//g; s/\\f[BIRP]//g; s/\\//g'
}
