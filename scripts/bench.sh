#!/usr/bin/env bash
# Builds in Release and runs every benchmark; writes out/bench.json and prints
# a short table (name, CPU time per iteration, real-time factor, target), then the
# effects and amplifier chains that miss their real-time targets.
# Extra arguments go to mivo_bench (for example --benchmark_filter=Effect/).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIVO_BUILD_BENCH=ON >/dev/null
cmake --build build-release -j"$(nproc)" --target mivo_bench
mkdir -p out
# The engine's log lines go to out/bench.log; shown when the run fails.
if ! build-release/bench/mivo_bench --benchmark_out=out/bench.json --benchmark_out_format=json \
  --benchmark_min_time=0.05 "$@" >/dev/null 2>out/bench.log; then
  tail -n 40 out/bench.log >&2
  echo "bench: mivo_bench failed (log in out/bench.log)" >&2
  exit 1
fi
python3 scripts/bench_table.py out/bench.json
echo "bench: results in out/bench.json"
