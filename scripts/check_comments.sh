#!/usr/bin/env bash
# Keeps the comments in the system's own voice: a layer names the interface it stands in for
# (Win32's ReadFile, the framework's CList, the family's grid library), and domain code says what a
# behaviour is and why. A comment that speaks of "the original" (or "originally", an "original
# program" or "original server") tells a reader nothing about which one is meant, so it fails the
# test command, naming each file:line.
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

words='the original|originally|original (program|server)'
found="$(grep -HniP "(//|/\*|#|^\s*\*).*\b($words)\b" "${files[@]}" || true)"
if [[ -n "$found" ]]; then
  sed -E 's/^([^:]+:[0-9]+):.*/\1: a comment speaks of "the original": name what it stands for/' <<<"$found" >&2
  echo "check_comments: $(wc -l <<<"$found") comment(s) to reword" >&2
  exit 1
fi
echo "check_comments: ${#files[@]} files, no comment speaks of \"the original\""
