#!/usr/bin/env bash
# Every test: installs what the tests need, builds the project twice (plain,
# and with AddressSanitizer and UndefinedBehaviorSanitizer) and the web
# build (scripts/web.sh), runs all tests in both builds (the plain one's
# include the pages' in the browser), then runs every fuzz target for a bounded time
# (scripts/fuzz.sh; KELVO_FUZZ_SECONDS sets how long, 0 skips them).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
jobs="$(nproc)"

# KELVO_TEST_DEB_INSTALL=ON (as CI sets it) lets the tests install the
# Debian package on this machine and remove it again; it needs root.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_TEST_DEB_INSTALL="${KELVO_TEST_DEB_INSTALL:-OFF}" >/dev/null
cmake --build build -j"$jobs"
# The web build, with this build's kelvo-rc: its pages are tested in the
# browser by ctest here (tests/web).
KELVO_RC="$PWD/build/bin/kelvo-rc" scripts/web.sh --build-only
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

fuzz_seconds="${KELVO_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" != 0 ]; then
  scripts/fuzz.sh "$fuzz_seconds"
fi
