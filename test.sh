#!/usr/bin/env bash
# Every test: installs what the tests need, builds the project twice (plain,
# and with AddressSanitizer and UndefinedBehaviorSanitizer) and the web
# build (scripts/web.sh), runs all tests in both builds (the plain one's
# include the pages' in the browser), then runs every fuzz target for a
# bounded time (scripts/fuzz.sh; KELVO_FUZZ_SECONDS sets how long, 0 skips
# them). A build that fails stops it; failing tests do not, so that every
# build's tests run. It ends with one line per build, "NAME: N passed, N
# failed", and fails when any test did.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh test
jobs="$(nproc)"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
summaries=()
status=0

# tests NAME BUILD [ENV=VALUE...]: ctest in BUILD, and its summary.
tests() {
  local name=$1 build=$2 line
  shift 2
  env "$@" ctest --test-dir "$build" --output-on-failure -j"$jobs" 2>&1 | tee "$logs/$name.log" || status=1
  # ctest's own last word: "99% tests passed, 2 tests failed out of 855".
  line=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$logs/$name.log" | tail -n 1)
  if [ -z "$line" ]; then
    summaries+=("$name: 0 passed, 1 failed")
    status=1
    return
  fi
  set -- $line
  summaries+=("$name: $(($2 - $1)) passed, $1 failed")
}

# KELVO_TEST_DEB_INSTALL=ON (as CI sets it) lets the tests install the
# Debian package on this machine and remove it again; it needs root.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_TEST_DEB_INSTALL="${KELVO_TEST_DEB_INSTALL:-OFF}" >/dev/null
cmake --build build -j"$jobs"
# The web build, with this build's kelvo-rc: its pages are tested in the
# browser by ctest here (tests/web).
KELVO_RC="$PWD/build/bin/kelvo-rc" scripts/web.sh --build-only
tests plain build

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
tests sanitized build-sanitize ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

fuzz_seconds="${KELVO_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" != 0 ]; then
  fuzzed=0
  scripts/fuzz.sh "$fuzz_seconds" 2>&1 | tee "$logs/fuzz.log" || fuzzed=1
  # One line a target: "fuzz_NAME: 30 s, nothing found", or FAILED.
  found=$(grep -c '^fuzz_[a-z_0-9]*: .*nothing found$' "$logs/fuzz.log" || true)
  failed=$(grep -c '^fuzz_[a-z_0-9]* FAILED' "$logs/fuzz.log" || true)
  # A fuzz build that failed has no target to count.
  if [ "$fuzzed" -ne 0 ]; then
    status=1
    [ "$failed" -eq 0 ] && failed=1
  fi
  summaries+=("fuzz: $found passed, $failed failed")
fi

printf '%s\n' "${summaries[@]}"
exit $status
