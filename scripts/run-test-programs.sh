#!/usr/bin/env bash
# Runs every GoogleTest program named in a list (one path a line) once as a
# whole process, several at a time. CTest runs each suite alone; this catches
# tests that depend on what an earlier test of the same program left behind.
# A line may name a shard count after a tab: that program runs as so many
# GoogleTest shards, each a process of its own, and they start first, so that
# one long program does not hold the end of the run on a single core.
# Prints the output of the programs that fail and exits non-zero if any did.
# Usage: run-test-programs.sh <list file> [parallel jobs]
set -euo pipefail
list=$1
jobs=${2:-$(nproc)}
# A program that hangs fails instead of holding the run (seconds).
export MIVO_PROGRAM_TIME_LIMIT=${MIVO_PROGRAM_TIME_LIMIT:-1500}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# run_one <program> <shard index> <shard count> <log folder>
run_one() {
  local program=$1 index=$2 count=$3 logs=$4
  local name log
  name=$(basename "$program")
  [ "$count" -gt 1 ] && name="$name (shard $((index + 1)) of $count)"
  log="$logs/$name.log"
  if (cd "$(dirname "$program")" && GTEST_SHARD_INDEX=$index GTEST_TOTAL_SHARDS=$count \
      timeout --kill-after=10 "$MIVO_PROGRAM_TIME_LIMIT" "$program" --gtest_brief=1) >"$log" 2>&1; then
    echo "ok      $name"
  else
    echo "FAILED  $name"
    touch "$log.failed"
  fi
}
export -f run_one

# One job a line, "<program>\t<shard index>\t<shard count>": the shards first.
job_list() {
  local program count index
  while IFS=$'\t' read -r program count; do
    [ -n "${program//[[:space:]]/}" ] || continue
    count=${count:-1}
    for ((index = 0; index < count; index++)); do
      printf '%d\t%s\t%d\t%d\n' "$count" "$program" "$index" "$count"
    done
  done <"$list" | sort -s -t $'\t' -k1,1nr | cut -f2-
}

job_list | xargs -d '\n' -P "$jobs" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r p i n <<<"$1"; run_one "$p" "$i" "$n" "$2"' _ {} "$logs"

status=0
for failed in "$logs"/*.failed; do
  [ -e "$failed" ] || continue
  status=1
  echo "---- $(basename "${failed%.log.failed}"): failures, then the end of its output"
  grep -A8 -E '(^|[^:]): Failure$|^\[  FAILED  \]' "${failed%.failed}" | head -n 200 || true
  tail -n 30 "${failed%.failed}"
done
exit $status
