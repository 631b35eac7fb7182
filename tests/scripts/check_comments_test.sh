#!/usr/bin/env bash
# scripts/check_comments.sh on a small tree: a comment that speaks of the "orig"+"inal" fails it with
# its file and line, in each comment form; the same words in a string or a name do not.
set -uo pipefail
check="$(dirname "$0")/../../scripts/check_comments.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
word="orig""inal"
failures=0
expect() {  # expect <0|1> <what> : the check's status on the tree as it now is
  local out status
  out="$(bash "$check" "$tree" 2>&1)"
  status=$?
  if [[ "$1" == 0 && $status != 0 || "$1" == 1 && $status == 0 ]]; then
    echo "FAIL: $2: status $status"$'\n'"$out"
    failures=$((failures + 1))
  fi
  printf '%s' "$out"
}

mkdir -p "$tree/server" "$tree/scripts"
printf 'const char* s = "the %s";\nint %sValue;\n' "$word" "$word" >"$tree/server/a.cpp"
expect 0 "words outside comments" >/dev/null

for planted in "// kept as the $word does" "/* as on the $word platform */" " * the $word's rules" \
               "# ${word}ly written" "int x;  // an $word program"; do
  printf 'int a;\n%s\n' "$planted" >"$tree/server/b.cpp"
  out="$(expect 1 "planted: $planted")"
  [[ "$out" == *"server/b.cpp:2:"* ]] || { echo "FAIL: $planted: no file and line in: $out"; failures=$((failures + 1)); }
done
rm "$tree/server/b.cpp"
printf '# the %s server\n' "$word" >"$tree/scripts/run.sh"
expect 1 "a shell comment" >/dev/null

((failures == 0)) && echo "check_comments_test: passed"
exit $((failures > 0))
