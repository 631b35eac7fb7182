#!/usr/bin/env bash
# scripts/check_layers.sh on a small tree, for its fence around the platform's currency functions:
# a call of one in business code (any layer but platform/, the tests of other layers too) fails it
# with its file, line and function; the same name in a comment does not, nor a call in the value
# classes' source, in platform/ or in the platform's own tests.
set -uo pipefail
check="$(dirname "$0")/../../scripts/check_layers.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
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

mkdir -p "$tree/foundation" "$tree/platform/com" "$tree/tests/platform/com" "$tree/server/cadastros" "$tree/rules"
printf 'int a = VarCyMul(x, y, &z);\n' >"$tree/foundation/CQVCurrencyEx.cpp"
printf 'HRESULT VarCyAdd(CY a, CY b, CY* c) { return 0; }\n' >"$tree/platform/com/currency.cpp"
printf 'EXPECT_EQ(VarCyAdd(a, b, &c), DISP_E_OVERFLOW);\n' >"$tree/tests/platform/com/CurrencyTest.cpp"
printf '// VarCyAdd would answer DISP_E_OVERFLOW here.\nint b = PPSoma(x, y, z);  // not VarCyAdd\n' \
  >"$tree/server/cadastros/a.cpp"
expect 0 "the allowed places and comments" >/dev/null

for planted in "server/cadastros/b.cpp|  return VarCyAdd(total, vTempo, &total);|VarCyAdd" \
               "rules/c.cpp|x = ::VarCyFromR8(1.5, &y);|VarCyFromR8" \
               "foundation/QVAritmetica.cpp|auto f = &VarCySub;|VarCySub" \
               "tests/server/d.cpp|EXPECT_EQ(VarCyMulI4(a, 2, &c), S_OK);|VarCyMulI4"; do
  IFS='|' read -r file code name <<<"$planted"
  mkdir -p "$tree/$(dirname "$file")"
  printf 'int a;\n%s\n' "$code" >"$tree/$file"
  out="$(expect 1 "planted: $file")"
  [[ "$out" == *"$file:2: calls $name:"* ]] ||
    { echo "FAIL: $file: no file, line and function in: $out" >&2; failures=$((failures + 1)); }
  rm "$tree/$file"
done

((failures == 0)) && echo "check_layers_test: passed"
exit $((failures > 0))
