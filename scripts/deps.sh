#!/usr/bin/env bash
# Installs the Debian packages that one command needs, only those that are
# missing:
#
#   scripts/deps.sh run    building and running the programs (run.sh)
#   scripts/deps.sh test   that, and the tests and benchmarks (test.sh)
#   scripts/deps.sh fuzz   that, and clang with its libFuzzer (scripts/fuzz.sh)
#   scripts/deps.sh web    the web build and its browser (scripts/web.sh)
#
# It runs apt-get as root, or through sudo for an ordinary user who may use
# it; otherwise it names the missing packages and the command that installs
# them, and fails.
set -euo pipefail

run_packages=(
  g++ cmake make pkg-config
  libsdl2-dev libwayland-dev libpng-dev libgif-dev libimagequant-dev libx11-dev libxext-dev libxss-dev libsodium-dev
  scdoc libdecor-0-plugin-1-cairo
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb libxtst6 openbox weston time
  xscreensaver xscreensaver-data-extra imagemagick dpkg-dev libxml2-utils
  python3 clang-tidy
  lintian desktop-file-utils systemd dbus-daemon
)
fuzz_packages=(clang libclang-rt-dev)
# The web build (scripts/web.sh) and its tests in the system's browser.
web_packages=(emscripten node-acorn chromium python3)

case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}" "${web_packages[@]}") ;;
  web) packages=("${run_packages[@]}" "${web_packages[@]}") ;;
  fuzz) packages=("${run_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}") ;;
  *)
    echo "usage: scripts/deps.sh run|test|fuzz|web" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

install=(apt-get install -y --no-install-recommends "${missing[@]}")
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  # sudo only where it can ask for a password or needs none.
  if command -v sudo >/dev/null && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
    as_root=(sudo)
  else
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root with:" >&2
    echo "  apt-get update && ${install[*]}" >&2
    exit 1
  fi
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
# Quietly: no questions, and no debconf notes that read like failures
# (set past sudo, which would drop them from the environment).
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive DEBCONF_NOWARNINGS=yes "${install[@]}" -qq
