#!/usr/bin/env bash
# Runs the CTest entries that match a pattern again and again, pinned to two
# cores that two busy loops at the lowest priority share with them (as the
# sanitizer builds share CI's two cores with the tests). A test that leans on
# the machine's pace or on another thread's luck fails here sooner or later.
# Stops at the first failure, prints its output and exits 1.
#
#   bash scripts/repeat-on-busy-cores.sh <ctest -R pattern> [runs] [cores] [build folder]
#
# runs: 300 by default; cores: two, as taskset takes them ("6,7" by default);
# the build folder: build by default.
set -euo pipefail
if [ $# -lt 1 ]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
pattern=$1
runs=${2:-300}
cores=${3:-6,7}
build=${4:-build}
cd "$(dirname "$0")/.."

log=$(mktemp)
busy=()
stop_busy() {
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -f "$log"
}
trap stop_busy EXIT
trap 'exit 130' INT TERM
for _ in 1 2; do
  taskset -c "$cores" nice -n 19 bash -c 'while :; do :; done' &
  busy+=($!)
done

listed=$(ctest --test-dir "$build" -N -R "$pattern" | sed -n 's/^Total Tests: //p')
echo "$listed CTest entries match '$pattern'; $runs runs on cores $cores beside two busy loops"
for ((run = 1; run <= runs; run++)); do
  if ! taskset -c "$cores" ctest --test-dir "$build" -R "$pattern" --no-tests=error --output-on-failure >"$log" 2>&1; then
    echo "run $run of $runs failed:"
    cat "$log"
    exit 1
  fi
  if ((run % 50 == 0)); then
    echo "$run runs passed"
  fi
done
echo "all $runs runs passed"
