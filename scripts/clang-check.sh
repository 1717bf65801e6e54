#!/usr/bin/env bash
# Compiles the three DSP libraries (dsp-common, dsp-amp, dsp) with Clang 14 under
# -Werror, so that code only GCC accepts (its builtins, flags and warnings) is
# caught. No program is linked and no test runs: the libraries' results under
# Clang were compared once by hand; this only keeps them compiling.
# At -O1: optimising costs little over a syntax-only pass here, and only code
# generation catches what the compiler rejects late (multiversioned functions,
# vector shuffles). Usage: scripts/clang-check.sh [jobs] (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${1:-$(nproc)}
CC=clang-14 CXX=clang++-14 cmake -S . -B build-clang-check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
  -DMIVO_LIBRARIES_ONLY=ON -DMIVO_BUILD_BENCH=OFF -DMIVO_WERROR=ON >/dev/null
cmake --build build-clang-check -j"$jobs" --target dsp-common dsp-amp dsp
