#!/usr/bin/env bash
# Compiles the three DSP libraries (dsp-common, dsp-amp, dsp) with Clang 14 under
# -Werror, so that code only GCC accepts (its builtins, flags and warnings) is
# caught. No program is linked and no test runs: the libraries' results under
# Clang were compared once by hand; this only keeps them compiling.
# To compare again, build the tests with Clang at the GCC build's -O2:
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#     -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
#     -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF -DMIVO_WERROR=ON
#   cmake --build build-clang -j2 --target dsp-common_tests dsp-amp_tests dsp_tests dsp_robustness
# run the four programs, then save the golden outputs from each compiler's
# dsp_tests in turn (MIVO_GOLDEN_WRITE=1 <build>/dsp/dsp_tests --gtest_filter='*/GoldenOutput*',
# copy dsp/tests/golden aside, git checkout -- dsp/tests/golden): the two
# copies are the same bytes.
# A real -O1 build rather than -fsyntax-only: from cold it costs about twice as
# much (some 130 s of CPU), but it goes through ccache, so a run
# over mostly unchanged sources costs under a minute, and code generation also
# reports what only Clang's back end rejects (target features of inlined code).
# Usage: scripts/clang-check.sh [jobs] (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${1:-$(nproc)}
CC=clang-14 CXX=clang++-14 cmake -S . -B build-clang-check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
  -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF -DMIVO_WERROR=ON >/dev/null
cmake --build build-clang-check -j"$jobs" --target dsp-common dsp-amp dsp
