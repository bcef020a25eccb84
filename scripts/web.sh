#!/usr/bin/env bash
# scripts/web.sh [--build-only] [PORT]: builds the family for the browser
# (build-web/, with Debian's emscripten) and serves its pages on localhost,
# printing the address; --build-only builds and exits.
#
# The web build runs a native kelvo-rc: $KELVO_RC, else build/bin/kelvo-rc
# when the plain build has one, else one built in build-web-rc/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=false
if [ "${1:-}" = "--build-only" ]; then
  build_only=true
  shift
fi
port=${1:-8033}
scripts/deps.sh web
jobs="$(nproc)"
# emcc's JavaScript optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs

rc=${KELVO_RC:-}
if [ -z "$rc" ] && [ -x build/bin/kelvo-rc ]; then rc=$PWD/build/bin/kelvo-rc; fi
if [ -z "$rc" ]; then
  cmake -S . -B build-web-rc -DCMAKE_BUILD_TYPE=Release -DKELVO_TESTS=OFF -DKELVO_BENCHMARKS=OFF >/dev/null
  cmake --build build-web-rc -j"$jobs" --target kelvo-rc
  rc=$PWD/build-web-rc/bin/kelvo-rc
fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DKELVO_RC="$rc" >/dev/null
cmake --build build-web -j"$jobs"
if $build_only; then
  echo "the pages are in build-web/site/"
  exit 0
fi
echo "Serving the savers at http://localhost:$port/ (the gallery; Ctrl-C stops)"
cd build-web/site
exec python3 -m http.server --bind 127.0.0.1 "$port"
