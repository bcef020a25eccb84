#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the kaleidoscope
# saver. On a display it runs in a window (pass --full for full screen);
# without one it runs headless and writes a 20-second GIF clip.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELVO_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

saver=build/bin/mirrors
if [ ! -x "$saver" ]; then
  # Until the savers are built the platform's demo stands in.
  build/bin/kelvo-demo demo.png
  exit 0
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ "${1:-}" = "--full" ]; then
    exec "$saver" /s
  fi
  exec "$saver" --window --screen=800x600 /s
fi

clip="$PWD/mirrors.gif"
"$saver" --headless --for=20000 --record="$clip" /s || [ $? -eq 3 ]
echo "No display here: recorded 20 seconds of the kaleidoscope to $clip"
