#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (in build-fuzz) and
# runs each one from its seed corpus for a bounded time: SECONDS each, 30 by
# default (test.sh, and so CI, uses that), as many at once as there are
# cores. For a longer search, give more:
#
#     scripts/fuzz.sh 3600            # an hour per target
#     scripts/fuzz.sh 600 profile     # ten minutes, the profile store only
#
# What a run finds is kept: the corpus grows in build-fuzz/corpus/NAME (the
# seeds in tests/fuzz/corpus stay as they are), and an input that crashes a
# target is written to build-fuzz/crashes/NAME/ and ends the script with
# status 1. Every such input becomes a regular test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
scripts/deps.sh fuzz

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in tests/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi

# One target per core at a time; each writes its own log.
fuzz_one() {
  local name=$1 corpus="$build/corpus/$1" crashes="$build/crashes/$1"
  mkdir -p "$corpus" "$crashes"
  # Inputs up to 64 KB, 10 s and 2 GB each; leaks count as failures.
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/bin/fuzz_$name" "$corpus" "tests/fuzz/corpus/$name" \
      -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" -print_final_stats=1 >"$build/fuzz_$name.log" 2>&1; then
    echo "fuzz_$name FAILED: see $build/fuzz_$name.log and $crashes/" >&2
    tail -n 40 "$build/fuzz_$name.log" >&2
    return 1
  fi
  echo "fuzz_$name: $seconds s, nothing found"
}

status=0
running=()
for name in "${targets[@]}"; do
  if [ ${#running[@]} -ge "$(nproc)" ]; then
    wait "${running[0]}" || status=1
    running=("${running[@]:1}")
  fi
  fuzz_one "$name" &
  running+=($!)
done
for pid in "${running[@]}"; do wait "$pid" || status=1; done
exit $status
