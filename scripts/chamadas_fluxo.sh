#!/bin/bash
# System calls of the daily flow, per order and per step, counted from a trace of bench_fluxo: the
# counts are exact and do not depend on the machine's load. The first orders of the month (which
# create its files) are left out; futex and the bench's own step markers are not counted.
#
# Usage: scripts/chamadas_fluxo.sh [build directory] [orders] [orders left out]
#        Defaults: build 13 3. Needs strace.
set -euo pipefail
build=${1:-build}
ordens=${2:-13}
fora=${3:-3}
rastro=$(mktemp)
trap 'rm -f "$rastro"' EXIT
BENCH_FLUXO_MARCAS=1 strace -f -qq -o "$rastro" "$build/bench/bench_fluxo" "$ordens" >/dev/null 2>&1
awk -v fora="$fora" -v ordens="$ordens" '
function nome_de(linha,    n) {
  if (match(linha, /<\.\.\. [a-z0-9_]+ resumed>/)) { n = substr(linha, RSTART + 5, RLENGTH - 5); sub(/ resumed>/, "", n); return n }
  if (match(linha, /^[0-9]+ +[a-z0-9_]+\(/)) { n = substr(linha, RSTART, RLENGTH - 1); sub(/^[0-9]+ +/, "", n); return n }
  return ""
}
function retorno(linha,    r) {
  if (!match(linha, /= -?[0-9]+( |$)/)) return -1
  r = substr(linha, RSTART + 2, RLENGTH - 2); return r + 0
}
{
  if ($0 ~ /write\(2, "#passo [0-9]/) { match($0, /#passo [0-9]/); passo = substr($0, RSTART + 7, 1); next }
  if ($0 ~ /write\(2, "#fim/) { ordem++; passo = (ordem < ordens) ? 2 : 0; next }
  if (passo == 0 || ordem < fora) next
  n = nome_de($0)
  if (n == "" || n == "futex") next
  if ($0 !~ /resumed>/) { chamadas[passo]++; porNome[n]++; if (n == "openat") abre[passo]++ }
  if ($0 ~ /unfinished \.\.\.>$/) next
  r = retorno($0)
  if (r <= 0) next
  if (n == "read" || n == "pread64") lidos[passo] += r
  if (n == "write" || n == "pwrite64") gravados[passo] += r
}
END {
  q = ordens - fora
  split("order,report 1,value+rep2,reads,removal", nomes, ",")
  printf "%-12s %10s %8s %12s %12s\n", "per order", "calls", "opens", "bytes read", "bytes written"
  for (p = 2; p <= 6; p++) {
    printf "%-12s %10.1f %8.1f %12.1f %12.1f\n", (p ". " nomes[p - 1]), chamadas[p] / q, abre[p] / q, lidos[p] / q, gravados[p] / q
    t += chamadas[p]; ta += abre[p]; tl += lidos[p]; tg += gravados[p]
  }
  printf "%-12s %10.1f %8.1f %12.1f %12.1f\n\n", "total", t / q, ta / q, tl / q, tg / q
  for (n in porNome) printf "%-16s %10.1f\n", n, porNome[n] / q | "sort -k2 -rn"
}' "$rastro"
