#!/usr/bin/env bash
# The house's wording rule: code, comments, tests, scripts and docs say what
# the system does and why in their own words; they cite no outside design
# document by its section numbers or by the names it gives its sections and
# files: "section", a "P" or the word for a section before such a number, a
# file named by its number, or two such numbers set side by side ("N.1NN /
# N.1NN"). A plain use of a word, such as a file format's own standard, and
# the numbers code uses (versions, addresses, decimals, decibels) pass.
# (The patterns are written in pieces so that this file does not match them.)
# Prints each offending line and exits 1 when there is one.
set -euo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top"

patterns=(
  -e '\b[Pp][Aa]''[Rr][Tt][Ss]? ?[0-9]+\.[0-9]+'
  -e $'\xc2\xa7'' *[0-9]'
  -e '\b[Ss][Pp]''[Ee][Cc]([Ii][Ff][Ii][Cc][Aa][Tt][Ii][Oo][Nn])?[Ss]? +([Ss][Ee][Cc][Tt][Ii][Oo][Nn] +)?[0-9]+\.[0-9]+'
  -e "\b([Tt]he|[Ee]ach|[Aa]|[Tt]his|[Tt]hat|[Ii]ts|[Ee]very|[Oo]ne|[Ww]hich) Parts?('s)?\b"
  -e 'pie''ce-0[0-9]'
  -e '\b[Tt]he [Ss]p''ec(ification)?s?\b'
  -e '\b[Ss]ec''tions? +('$'\xc2\xa7'' *)?[0-9]+\.[0-9]+'
  -e '\bP''[0-9]{1,2}\.[0-9]{1,3}([^0-9.]|$)'
  -e '\b[Pp]ie''ces? *[-_]? *0[0-9]\b'
  -e '(^|[^0-9.])[1-9][0-9]?\.[12]''[0-9]{2} *(/|&|and|or) *[1-9][0-9]?\.[12][0-9]{2}([^0-9.]|$)'
)

# The files of a checkout, tracked or not yet (less what git ignores: the
# builds, the page's packages); every file below the top elsewhere (a source
# archive), less what the build and the page's packages put there.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z --cached --others --exclude-standard | sort -zu; }
else
  list() { find . -type f -not -path './build*' -not -path '*/node_modules/*' -not -path './.git/*' -print0; }
fi

hits=$(list | xargs -0 -r grep -HnIE "${patterns[@]}" -- 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "These lines cite the design document by its sections; say what the behaviour is and why instead:"
  printf '%s\n' "$hits"
  exit 1
fi
echo "wording: no design-document citation in $(list | tr -cd '\0' | wc -c) files"
