#!/usr/bin/env bash
# The tabfit-compare benchmark: five models on a 96-cell table with
# --simulate 1000, on 1, 2, 4 and all cores, against an R loop of glm fits
# making the same number of fits (bench/compare/glm_loop.R, on one core).
# Needs R and bc, which it installs through scripts/setup.sh; the tests never
# need R.
#   bench/compare/run.sh [BUILD]   (BUILD defaults to build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
scripts/setup.sh r-base-core bc
table=bench/compare/table96.csv
models=("A+B+C" "A*B+C" "A*B+A*C" "A*B+B*C" "A*B+A*C+B*C")
args=(--data "$table")
for m in "${models[@]}"; do args+=(--model "$m"); done
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }
cores=$(nproc)
for t in 1 2 4 "$cores"; do
  s=$(seconds "$build/tabfit-compare" "${args[@]}" --simulate 1000 --seed 1 --threads "$t")
  printf 'tabfit-compare --threads %-3s %6.2f s\n' "$t" "$s"
  [ "$t" = 1 ] && one=$s
done
r=$(Rscript bench/compare/glm_loop.R "$table" 1000 "${models[@]}")
echo "$r"
rs=$(sed 's/.* in \([0-9.]*\) s/\1/' <<<"$r")
printf 'R loop / tabfit-compare on one core: %.1f x\n' "$(echo "$rs / $one" | bc -l)"
