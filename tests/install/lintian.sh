#!/usr/bin/env bash
# lintian.sh SOURCE PACKAGE_DIR - Debian's package checks on the package
# (the install_package fixture): no error, and no warning but those the
# README's "Installing" explains.
set -euo pipefail
SOURCE=$1 OUT=$2
. "$SOURCE/tests/install/common.sh"
command -v lintian >/dev/null || fail "lintian is missing (scripts/deps.sh test installs it)"
deb=$(ls "$OUT"/kelvo-screen-savers_*.deb)
# As cpack makes it: the private libraries lie under /usr/lib, so it calls
# ldconfig after installing and removing, which finds nothing of theirs.
explained='^W: kelvo-screen-savers: maintscript-calls-ldconfig \[(postinst|postrm)\]$'
lintian --no-tag-display-limit "$deb" >"$OUT/lintian.log" 2>&1 || true
grep -E '^[EW]: ' "$OUT/lintian.log" | grep -Ev "$explained" >"$OUT/lintian.unexplained" || true
if [ -s "$OUT/lintian.unexplained" ] || grep -q '^[EW]: .*lintian' "$OUT/lintian.log"; then
  cat "$OUT/lintian.log" >&2
  fail "lintian finds what the README does not explain"
fi
echo "lintian: $(grep -c '^W: ' "$OUT/lintian.log" || true) warnings, all explained in the README"
