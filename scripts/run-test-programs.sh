#!/usr/bin/env bash
# Runs every GoogleTest program named in a list (one path a line) once as a
# whole process, several at a time. CTest runs each test alone; this catches
# tests that depend on what an earlier test of the same program left behind.
# Prints the output of the programs that fail and exits non-zero if any did.
# Usage: run-test-programs.sh <list file> [parallel jobs]
set -euo pipefail
list=$1
jobs=${2:-$(nproc)}
# A program that hangs fails instead of holding the run (seconds).
export MIVO_PROGRAM_TIME_LIMIT=${MIVO_PROGRAM_TIME_LIMIT:-1500}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {
  local program=$1 logs=$2
  local log start
  log="$logs/$(basename "$program").log"
  start=$SECONDS
  if (cd "$(dirname "$program")" && timeout --kill-after=10 "$MIVO_PROGRAM_TIME_LIMIT" "$program" --gtest_brief=1) >"$log" 2>&1; then
    echo "ok      $(basename "$program") ($((SECONDS - start)) s)"
  else
    echo "FAILED  $(basename "$program") ($((SECONDS - start)) s)"
    touch "$log.failed"
  fi
}
export -f run_one

grep -v '^[[:space:]]*$' "$list" | xargs -d '\n' -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"

status=0
for failed in "$logs"/*.failed; do
  [ -e "$failed" ] || continue
  status=1
  echo "---- $(basename "${failed%.log.failed}"): failures, then the end of its output"
  grep -A8 -E '(^|[^:]): Failure$|^\[  FAILED  \]' "${failed%.failed}" | head -n 200 || true
  tail -n 30 "${failed%.failed}"
done
exit $status
