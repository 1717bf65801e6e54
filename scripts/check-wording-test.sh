#!/usr/bin/env bash
# The wording check (check-wording.sh) in a scratch repository: each way of
# citing the design document is caught, in a tracked file and in one not yet
# tracked; ordinary English and ignored files pass. The cited forms are
# written in pieces so that this file does not match them.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-wording.sh"
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
git -C "$repo" init -q
printf 'ignored.txt\n' >"$repo/.gitignore"
git -C "$repo" add .gitignore
git -C "$repo" -c user.name=test -c user.email=test@invalid commit -qm start

p='Pa''rt'
s='sp''ec'
S='Sp''ec'
cited=(
  "as $p 4.12 says"
  "${p}s 5.1 and 5.2 differ"
  "The $p that names it holds."
  "which ${p}s cover it"
  "Each $p's own order"
  "the ${s} asks for it"
  "as the ${s}ification asks"
  "the ${s}ifications differ"
  "per the $S"
  "The ${S}ification says"
  "see pie""ce-03"
)
ordinary=(
  "part of the chain"
  "the parts of the chain"
  "Parts of the chain run in turn."
  "A part of it stays."
  "the spectrum of the tone"
  "The spectral centre"
  "the specific case"
  "a file format's own standard"
)

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# expect_hit <file> <line>: the check fails and names the line.
expect_hit() {
  local output
  if output=$(bash "$check" "$repo" 2>&1); then
    fail "'$2' in $1 passed"
  elif ! grep -qF -- "$2" <<<"$output"; then
    fail "'$2' in $1 was not listed: $output"
  fi
}

for line in "${cited[@]}"; do
  printf 'clean\n%s\n' "$line" >"$repo/tracked.txt"
  git -C "$repo" add tracked.txt
  expect_hit tracked.txt "$line"
  git -C "$repo" rm -q --cached tracked.txt
  expect_hit "an untracked file" "$line"
  rm "$repo/tracked.txt"
done

printf '%s\n' "${ordinary[@]}" >"$repo/ordinary.txt"
printf '%s\n' "${cited[@]}" >"$repo/ignored.txt"
bash "$check" "$repo" >/dev/null || fail "ordinary English or an ignored file was refused: $(bash "$check" "$repo")"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "wording check: ${#cited[@]} citations caught, tracked or not; ordinary English and ignored files pass"
