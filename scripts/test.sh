#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# Warnings fail the main build. Then builds the libraries with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs their tests again, then the concurrency programs under ThreadSanitizer
# (MIVO_CLANG_CHECK=1 adds the DSP libraries' Clang build). Exits non-zero on any failure.
# The budget: a fresh clone, two cores, no compiler cache, 45 minutes (README).
# Each stage prints its wall-clock and CPU time, and the end of the run lists them.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_times=$(mktemp)
time_line=$(mktemp)
trap 'rm -f "$stage_times" "$time_line"' EXIT
TIMEFORMAT='%R %U %S'
# The stages' own output goes to these copies of standard output and error, so
# that only the time keyword's line lands in $time_line.
exec 3>&1 4>&2
# stage <name> <command...>: runs one stage and notes its times.
stage() {
  local name=$1 times
  shift
  echo "== $name"
  { time { "$@" 1>&3 2>&4; }; } 2>"$time_line" || return
  times=$(tail -n 1 "$time_line")
  echo "$times" | awk -v name="$name" '{ printf "-- %s: %.0f s wall, %.0f s CPU\n", name, $1, $2 + $3 }'
  echo "$times" | awk -v name="$name" '{ printf "%-62s %6.0f s wall %7.0f s CPU\n", name, $1, $2 + $3 }' >>"$stage_times"
}

jobs=$(nproc)

stage "setup" bash scripts/setup.sh

# Debug information costs about a third of the compile time and a test run
# only needs pass or fail; the code generated is the same as with it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVO_BUILD_BENCH=ON -DMIVO_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
stage "build (optimised as the application, without debug information)" cmake --build build -j"$jobs"

# A fresh build's CTest knows no test's duration and starts the tests in the
# order they are listed, so the few long ones (the generated-table checks, the
# browser and display tests) would end the run alone on one core; seeded with
# their usual durations, it starts them first. Later runs use its own figures.
cost_data=build/Testing/Temporary/CTestCostData.txt
if [ ! -s "$cost_data" ]; then
  mkdir -p "$(dirname "$cost_data")"
  cp scripts/ctest-costs.txt "$cost_data"
fi
stage "tests" ctest --test-dir build --output-on-failure -j"$jobs" --timeout 1500

stage "each test program whole, as one process" \
  bash scripts/run-test-programs.sh build/test-programs.txt "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DMIVO_SANITIZE=address -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF >/dev/null
stage "sanitizer build of the libraries (address, undefined)" cmake --build build-asan -j"$jobs"

# CTest has run every suite apart in the optimised build; under the sanitizers
# each program runs once, which costs a small part of a process per suite.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  stage "sanitizer tests (each program whole, as one process)" \
  bash scripts/run-test-programs.sh build-asan/test-programs.txt "$jobs"

# The thread programs run for seconds, so their code is not optimised: with
# ThreadSanitizer, -O1 compiles a third slower than -O0.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
  -DMIVO_SANITIZE=thread -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF >/dev/null
stage "thread-sanitizer build of the concurrency tests (engine, amp library, device integration, command socket)" \
  cmake --build build-tsan -j"$jobs" --target audio-engine_tsan amp-library_tsan external-device_tsan import-vlmcommonlib_tsan

TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  stage "thread-sanitizer test" ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 900 -L tsan

# The DSP libraries under Clang (scripts/clang-check.sh): some 290 s of CPU
# from cold, more than the two-core budget leaves, so only when asked.
if [ "${MIVO_CLANG_CHECK:-0}" = 1 ]; then
  stage "Clang build of the DSP libraries" bash scripts/clang-check.sh "$jobs"
fi

echo "== stage times"
cat "$stage_times"
