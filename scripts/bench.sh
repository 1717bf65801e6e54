#!/usr/bin/env bash
# Builds in Release and runs every benchmark; writes out/bench.json and prints
# a short table (name, time per iteration, real-time factor).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIVO_BUILD_BENCH=ON >/dev/null
cmake --build build-release -j"$(nproc)" --target mivo_bench
mkdir -p out
build-release/bench/mivo_bench --benchmark_out=out/bench.json --benchmark_out_format=json \
  --benchmark_min_time=0.05 "$@" >/dev/null
python3 - <<'PY'
import json
data = json.load(open("out/bench.json"))
print(f"{'benchmark':60s} {'time/iter':>14s} {'real-time x':>12s}")
for b in data["benchmarks"]:
    rtf = b.get("rtf")
    rtf_text = f"{rtf:12.1f}" if rtf is not None else f"{'-':>12s}"
    print(f"{b['name'][:60]:60s} {b['real_time']:11.2f} {b['time_unit']:2s} {rtf_text}")
PY
echo "bench: results in out/bench.json"
