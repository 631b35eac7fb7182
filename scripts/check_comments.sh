#!/usr/bin/env bash
# Keeps the comments in the system's own voice: a layer names the interface it stands in for
# (Win32's ReadFile, the framework's CList, the family's grid library), and domain code says what a
# behaviour is and why. Two kinds of comment fail the test command, each named by file:line:
# - one that speaks of "the original" (or "originally", an "original program" or "original
#   server"), which tells a reader nothing about which one is meant;
# - a "//" comment of C++ source that is nothing but step numbers ("// 6.", "// 2. to 5.",
#   "// 4.1 and 4.2", "// 1, 2."), which points into a numbered list that the reader does not have.
#   A comment that says what its step does may keep a number of a list that the same function
#   spells out; one that only counts says nothing, and a number in a sentence ("// 2 units per
#   box") is no step.
#
# A comment is what follows "//", "/*" or "#", or a line of a block comment that starts with "*".
# This script names the words, so it does not read itself.
#
# Usage: bash scripts/check_comments.sh [root of the tree]  (default: this script's tree)
set -euo pipefail
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
cd "$root"

mapfile -t files < <(find . \( -path './build*' -o -path ./var -o -path ./.git \) -prune -o -type f \
  \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.inc' \
     -o -name '*.sh' -o -name '*.py' -o -name '*.cmake' -o -name CMakeLists.txt \) -print | sed 's|^\./||' | grep -vx scripts/check_comments.sh | sort)
mapfile -t fontes < <(printf '%s\n' "${files[@]}" | grep -E '\.(h|hpp|cpp|cc|c|inc)$' || true)

falhas=0

words='the original|originally|original (program|server)'
found="$(grep -HniP "(//|/\*|#|^\s*\*).*\b($words)\b" "${files[@]}" || true)"
if [[ -n "$found" ]]; then
  sed -E 's/^([^:]+:[0-9]+):.*/\1: a comment speaks of "the original": name what it stands for/' <<<"$found" >&2
  falhas=$((falhas + $(wc -l <<<"$found")))
fi

# A step number is digits with dots ("6.", "4.1", "2b."); a list of them is joined by "to", "and",
# commas or a hyphen, and at least one of its numbers carries a dot, so "// 2" or "// 1999" alone
# (a year, a message number) is not taken for one.
numero='\d+[a-z]?(\.\d+[a-z]?)*\.?'
passos="^\s*//(?=.*\d[a-z]?\.)\s*$numero(\s*(to|and|,|-)\s*$numero)*\s*$"
if ((${#fontes[@]})); then
  found="$(grep -HnP "$passos" "${fontes[@]}" || true)"
  if [[ -n "$found" ]]; then
    motivo='a comment is only step numbers: say what the step does, or drop it'
    sed -E "s/^([^:]+:[0-9]+):.*/\1: $motivo/" <<<"$found" >&2
    falhas=$((falhas + $(wc -l <<<"$found")))
  fi
fi

if ((falhas)); then
  echo "check_comments: $falhas comment(s) to reword" >&2
  exit 1
fi
echo "check_comments: ${#files[@]} files, no comment speaks of \"the original\" or is only step numbers"
