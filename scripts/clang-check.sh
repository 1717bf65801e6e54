#!/usr/bin/env bash
# Compiles the three DSP libraries (dsp-common, dsp-amp, dsp) with Clang 14 under
# -Werror, so that code only GCC accepts (its builtins, flags and warnings) is
# caught. No program is linked and no test runs: the libraries' results under
# Clang were compared once by hand; this only keeps them compiling.
# A real -O1 build rather than -fsyntax-only: from cold it costs about twice as
# much (some 290 s of CPU against 140 s), but it goes through ccache, so a run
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
