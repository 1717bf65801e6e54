#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# Warnings fail the main build. Then builds the libraries with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs their tests again. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

echo "== build (optimised as the application, without debug information)"
# Debug information costs about a third of the compile time and a test run
# only needs pass or fail; the code generated is the same as with it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIVO_BUILD_BENCH=ON -DMIVO_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
cmake --build build -j"$jobs"

echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 1500

echo "== each test program whole, as one process"
bash scripts/run-test-programs.sh build/test-programs.txt "$jobs"

echo "== sanitizer build of the libraries (address, undefined)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DMIVO_SANITIZE=address -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"

echo "== sanitizer tests (each program whole, as one process)"
# CTest has run every test alone in the optimised build; under the sanitizers
# each program runs once, which costs a small part of a process per test.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  bash scripts/run-test-programs.sh build-asan/test-programs.txt "$jobs"

echo "== thread-sanitizer build of the concurrency tests (engine, amp library, device integration, command socket)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DMIVO_SANITIZE=thread -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target audio-engine_tsan amp-library_tsan external-device_tsan import-vlmcommonlib_tsan

echo "== thread-sanitizer test"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 900 -L tsan
