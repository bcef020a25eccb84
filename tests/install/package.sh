#!/usr/bin/env bash
# package.sh BUILD OUT - the Debian package of the build (cpack -G DEB),
# made once into OUT for the package tests (the install_package fixture).
set -euo pipefail
BUILD=$1 OUT=$2
rm -rf "$OUT"
mkdir -p "$OUT"
(cd "$BUILD" && cpack -G DEB -B "$OUT" >"$OUT/cpack.log" 2>&1) || {
  cat "$OUT/cpack.log" >&2
  echo "FAIL: cpack -G DEB failed" >&2
  exit 1
}
ls "$OUT"/kelvo-screen-savers_*.deb
