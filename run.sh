#!/usr/bin/env bash
# The main job: installs what running needs, builds the kaleidoscope saver
# (and only what it needs) and runs it. On a display it runs in a window
# (pass --full for full screen); without one it runs headless and writes a
# 20-second GIF clip.
#
# It builds in a folder of its own, build-run/, as a Release build without
# tests or benchmarks, so it never changes the test build in build/ that
# test.sh and the README's benchmarks use.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DKELVO_TESTS=OFF -DKELVO_BENCHMARKS=OFF >/dev/null

cmake --build build-run --target mirrors -j"$(nproc)" >/dev/null
saver=build-run/bin/mirrors

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ "${1:-}" = "--full" ]; then
    exec "$saver" /s
  fi
  exec "$saver" --window --screen=800x600 /s
fi

clip="$PWD/mirrors.gif"
"$saver" --headless --for=20000 --record="$clip" /s
echo "No display here: recorded 20 seconds of the kaleidoscope to $clip"
