#!/usr/bin/env bash
# scripts/check_comments.sh on a small tree: a comment that speaks of the "orig"+"inal" fails it with
# its file and line, in each comment form; the same words in a string or a name do not. A "//"
# comment that is only step numbers fails it too, in each way such a list is written; a number
# inside a sentence, after code, or without a dot does not.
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
    echo "FAIL: $2: status $status"$'\n'"$out" >&2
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
rm "$tree/scripts/run.sh"

for planted in "// 6." "    // 14.7" "// 2. to 5." "// 1. and 2." "// 4.1. and 4.2." "// 2b." \
               "// 4.4." "  // 8., 11., 10., 13. to 17." "// 1, 2." "// 4-12." "// 1. - 2." "//3."; do
  printf 'int a;\n%s\nint b;\n' "$planted" >"$tree/server/c.h"
  out="$(expect 1 "step numbers: $planted")"
  [[ "$out" == *"server/c.h:2: a comment is only step numbers"* ]] ||
    { echo "FAIL: $planted: no file, line and reason in: $out"; failures=$((failures + 1)); }
done
for kept in "// 2 units per box" "// 3. Held to the end, the steps after it included." "// 1999" \
            "int x = 2;  // 6." "{25000, 0, 20000},  // 2.5" "/* 6. */" \
            "// 1586 when the order is removed." "// Steps 2 and 3"; do
  printf 'int a;\n%s\n' "$kept" >"$tree/server/c.h"
  expect 0 "not step numbers: $kept" >/dev/null
done

# Both checks report together: each comment named, the count covering both.
printf '// 7.\n// as the %s does\n' "$word" >"$tree/server/c.cpp"
out="$(expect 1 "both kinds")"
[[ "$out" == *"server/c.cpp:1: a comment is only step numbers"* &&
   "$out" == *"server/c.cpp:2: a comment speaks of"* && "$out" == *"2 comment(s) to reword"* ]] ||
  { echo "FAIL: both kinds not reported in: $out"; failures=$((failures + 1)); }

((failures == 0)) && echo "check_comments_test: passed"
exit $((failures > 0))
