#!/usr/bin/env bash
# scripts/savers.sh: the family's savers, one a line, as savers/savers.list
# names them (without its comments and blank lines), for the scripts and
# shell tests that go over every saver.
set -eu
list="$(cd "$(dirname "$0")/.." && pwd)/savers/savers.list"
[ -r "$list" ] || {
  echo "savers.sh: cannot read $list" >&2
  exit 1
}
sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' "$list"
