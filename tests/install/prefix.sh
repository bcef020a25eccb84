#!/usr/bin/env bash
# prefix.sh BUILD PREFIX - installs the build into an empty PREFIX for the
# install tests.
set -euo pipefail
rm -rf "$2"
cmake --install "$1" --prefix "$2" >"$2.log" || {
  cat "$2.log" >&2
  exit 1
}
# The manifest of this install, kept beside it: the package test's cpack
# installs again and writes the build's manifest anew.
cp "$1/install_manifest.txt" "$2.manifest"
