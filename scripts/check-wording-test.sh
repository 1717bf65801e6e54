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
P='PA''RT'
section=$'\xc2\xa7'
sec='sec''tion'
Sec='Sec''tion'
pc='pie''ce'
n='4.1''06'
m='5.1''06'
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
  "as pa""rt 5.107 says"
  "$P 5.107 holds"
  "see ${section}5.107"
  "see ${section} 5.107"
  "${s} $sec 5.107 asks"
  "${S}ification 5.107 asks"
  "the ${S^^} 5.107"
  "as $sec 5.107 says"
  "$Sec 11.113 holds"
  "${sec}s 2.1""10 and 2.1""11"
  "// P""5.107: the delay"
  "see P""11.2""04"
  "as $pc 05 says"
  "in ${pc}_03.md"
  "${pc^} 07 and its ${pc}s"
  "- **$n / $m:**"
  "// $n/$m"
  "($n and $m)"
  "4.1""07 or 5.1""14"
  "11.1""13 & 11.1""04"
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
  "in part because it is slow"
  "part of it, in part"
  "section 3 of the manual"
  "a part 3 inches long"
  "Specifically 5.1 sound"
  "a spectrum 5.1 times wider"
  "a piece of the chain, a 5-piece kit, pieces 2 and 3"
  "version 2.0.1, built 2.110.3 / 2.111.0"
  "gain = 0.5f; // -6.0 dB"
  "a step of -12.5 dB / +4.5 dB"
  "127.0.0.1 or 10.1.100.120 / 10.1.100.121"
  "{1.125f, 2.150f, 0.5f}"
  "{0.833, 0.5, 1.167, 1.105, 1.167}"
  "x = 0.125 / 0.150;"
  "ratio = 2.177 / 1.5;"
  "const double q = 1.125 / gain;"
  "P = 0.5 * v; // the power, Px = 1e-3"
  "a 12.5 kHz / 6.25 kHz split"
)

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
# check <what>: runs the check, which must fail naming each cited line (in
# its own file) and neither the ordinary nor the ignored file.
check() {
  local output i
  if output=$(bash "$check" "$repo" 2>&1); then
    fail "the check passed with the cited lines $1"
  fi
  for i in "${!cited[@]}"; do
    [[ $output == *"cited-$i.txt:2:${cited[$i]}"* ]] || fail "'${cited[$i]}' $1 was not listed"
  done
  if [[ $output == *ordinary.txt:* || $output == *ignored.txt:* ]]; then
    fail "ordinary English or an ignored file was listed: $output"
  fi
}

printf '%s\n' "${ordinary[@]}" >"$repo/ordinary.txt"
printf '%s\n' "${cited[@]}" >"$repo/ignored.txt"
for i in "${!cited[@]}"; do
  printf 'clean\n%s\n' "${cited[$i]}" >"$repo/cited-$i.txt"
done
git -C "$repo" add ordinary.txt cited-*.txt
check "in tracked files"
git -C "$repo" rm -q --cached cited-*.txt
check "in files not yet tracked"
rm "$repo"/cited-*.txt
bash "$check" "$repo" >/dev/null || fail "ordinary English or an ignored file was refused: $(bash "$check" "$repo")"

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "wording check: ${#cited[@]} citations caught, tracked or not; ordinary English and ignored files pass"
