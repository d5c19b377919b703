#!/usr/bin/env bash
# The sparse-table benchmark: the homogeneous-association and saturated fits
# of a 245-cell three-way table with 47 zeros (bench/sparse/mobility.csv,
# written by bench/sparse/table.R), and --simulate 1000 of the first, by
# tabfit-compare and, in the same run, by R's glm and by IPF on the margins
# (R's loglin), all on one core. Needs R and bc, which it installs through
# scripts/setup.sh; the tests never need R.
#   bench/sparse/run.sh [BUILD]   (BUILD defaults to build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
scripts/setup.sh r-base-core bc
table=bench/sparse/mobility.csv
ha='educ*orig + educ*dest + orig:dest'
sat='educ*orig*dest'
seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }
row() { printf '%-40s %8.3f s\n' "$1" "$2"; }
row "tabfit-compare homogeneous association" \
  "$(seconds "$build/tabfit-compare" --data "$table" --model "$ha" --threads 1)"
row "tabfit-compare saturated" \
  "$(seconds "$build/tabfit-compare" --data "$table" --model "$sat" --threads 1)"
one=$(seconds "$build/tabfit-compare" --data "$table" --model "$ha" --simulate 1000 --seed 1 \
  --threads 1)
row "tabfit-compare --simulate 1000" "$one"
"$build/tabfit-compare" --data "$table" --model "$ha" --model "$sat" --simulate 1000 --seed 1 \
  --threads 1 2>/dev/null | sed -n '3,5p;8,10p'
r=$(Rscript bench/sparse/r_fits.R "$table" 1000)
echo "$r"
glm=$(grep '^glm loop' <<<"$r" | awk '{print $(NF-4)}')
ipf=$(grep '^loglin loop' <<<"$r" | awk '{print $(NF-4)}')
printf 'R glm loop / tabfit-compare --simulate 1000: %.1f x; loglin loop / tabfit-compare: %.1f x\n' \
  "$(echo "$glm / $one" | bc -l)" "$(echo "$ipf / $one" | bc -l)"
