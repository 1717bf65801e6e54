#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# Warnings fail the main build. Then builds the libraries with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs their tests again, then the concurrency programs under ThreadSanitizer,
# and compiles the DSP libraries with Clang. Exits non-zero on any failure.
# The budget: a fresh clone, two cores, no compiler cache, 45 minutes (README,
# which gives the time a first run takes today).
# Each stage prints its wall-clock and CPU time, and the end of the run lists them.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_times=$(mktemp)
time_line=$(mktemp)
sanitizer_builds_pid=
trap 'rm -f "$stage_times" "$time_line"; [ -z "$sanitizer_builds_pid" ] || kill -- -"$sanitizer_builds_pid" 2>/dev/null || true' EXIT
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
# The sanitizer builds: our code at -O1 without debug information (up to a quarter
# less compile time for the optimised libraries; the sanitizers' reports still
# name each frame's function, and UndefinedBehaviorSanitizer's its file and
# line; configure a build-asan with -g1 for line numbers in every frame),
# test code at -O0 (cmake/MivoTargets.cmake).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" \
  -DMIVO_SANITIZE=address -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF >/dev/null
# The thread build's own code is compiled at -O0 (cmake/MivoCompileOptions.cmake);
# its build type's flags are the address build's, so that the JUCE modules
# both leave plain come from the compiler cache the second time.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" \
  -DMIVO_SANITIZE=thread -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF >/dev/null

stage "build (optimised as the application, without debug information)" cmake --build build -j"$jobs"

# The sanitizer builds run behind the tests at the lowest priority: the
# tests leave cores idle while they wait (the browser, the display, device
# time-outs), and the builds fill them without slowing the tests. Their
# output goes to a log, printed when a build fails.
sanitizer_log=build-asan/sanitizer-builds.log
lowest_priority=(nice -n 19)
command -v ionice >/dev/null 2>&1 && lowest_priority+=(ionice -c 3)
sanitizer_builds() {
  time_line=$(mktemp)
  stage "sanitizer build of the libraries (address, undefined; behind the tests)" \
    "${lowest_priority[@]}" cmake --build build-asan -j"$jobs" &&
  stage "thread-sanitizer build of the concurrency tests (engine, amp library, device integration, command socket; behind the tests)" \
    "${lowest_priority[@]}" cmake --build build-tsan -j"$jobs" \
      --target audio-engine_tsan amp-library_tsan external-device_tsan import-vlmcommonlib_tsan
  local status=$?
  rm -f "$time_line"
  return $status
}
# In a process group of its own, so that a run ending early ends them too.
set -m
sanitizer_builds >"$sanitizer_log" 2>&1 3>&1 4>&1 &
sanitizer_builds_pid=$!
set +m
# wait_for_sanitizer_builds: ends the run with the builds' log if they failed.
wait_for_sanitizer_builds() {
  local status=0
  wait "$sanitizer_builds_pid" || status=$?
  grep -E '^-- ' "$sanitizer_log" || true
  if [ "$status" -ne 0 ]; then
    echo "the sanitizer builds failed ($status); the end of their log ($sanitizer_log):"
    tail -n 200 "$sanitizer_log"
    exit "$status"
  fi
}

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

# Each program is run whole once: the sanitizer run does it for the programs
# of its build, so here only the programs it does not build (the application's,
# the probe's and the tools') run whole.
whole_here=build/test-programs-optimised-only.txt
awk -F'\t' -v asan="$PWD/build-asan/" -v optimised="$PWD/build/" '
  FNR == NR { sub("^" asan, "", $1); sanitized[$1] = 1; next }
  { path = $1; sub("^" optimised, "", path); if (path != "" && !(path in sanitized)) print }' \
  build-asan/test-programs.txt build/test-programs.txt >"$whole_here"
stage "each test program the sanitizer run does not build, whole, as one process" \
  bash scripts/run-test-programs.sh "$whole_here" "$jobs"

# The thread-sanitizer build goes on behind the sanitizer tests.
wait_for_asan_build() {
  while ! grep -q '^-- sanitizer build' "$sanitizer_log"; do
    kill -0 "$sanitizer_builds_pid" 2>/dev/null || { wait_for_sanitizer_builds; break; }
    sleep 2
  done
}
wait_for_asan_build

# CTest has run every suite apart in the optimised build; under the sanitizers
# each program runs once, which costs a small part of a process per suite.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  stage "sanitizer tests (each program whole, as one process)" \
  bash scripts/run-test-programs.sh build-asan/test-programs.txt "$jobs"

wait_for_sanitizer_builds

TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  stage "thread-sanitizer test" ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 900 -L tsan

# The DSP libraries under Clang (scripts/clang-check.sh), about 130 s of CPU
# from cold; MIVO_CLANG_CHECK=0 leaves it out.
if [ "${MIVO_CLANG_CHECK:-1}" = 1 ]; then
  stage "Clang build of the DSP libraries" bash scripts/clang-check.sh "$jobs"
fi

echo "== stage times"
cat "$stage_times"
