#!/usr/bin/env bash
# Fuzzes the whole job with AFL++: arbitrary scripts on standard input of the
# program with its clock frozen, built with the address and undefined-behaviour
# sanitizers. Usage: fuzz/run.sh SECONDS [JOBS]
# Findings land in build-fuzz/findings/*/crashes and */hangs; turn each into a
# case under tests/cases/ and mend it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-1}
scripts/setup.sh afl++ clang

build=build-fuzz
CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTABFIT_SANITIZE=ON >/dev/null
cmake --build $build --target tabfit-fixedclock -j "$(nproc)" >/dev/null

corpus=$build/corpus
rm -rf "$corpus" && mkdir -p "$corpus"
for f in tests/cases/*.tab ../shared/cases/*.tab examples/*.tab; do
  [ -f "$f" ] && cp "$f" "$corpus/$(basename "$(dirname "$f")")_$(basename "$f")"
done

export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0
out=$build/findings
mkdir -p "$out"
pids=()
for j in $(seq 1 "$jobs"); do
  role=-S; [ "$j" -eq 1 ] && role=-M
  afl-fuzz $role "f$j" -V "$seconds" -t 3000 -m none -i "$corpus" -o "$out" -x fuzz/keywords.dict \
    -- $build/tests/tabfit-fixedclock >"$out/f$j.log" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

for d in "$out"/f*; do
  [ -d "$d" ] || continue
  execs=$(awk -F: '/^execs_done/ {gsub(/ /,"",$2); print $2}' "$d/fuzzer_stats" 2>/dev/null || echo 0)
  crashes=$(find "$d/crashes" -type f -name 'id:*' 2>/dev/null | wc -l)
  hangs=$(find "$d/hangs" -type f -name 'id:*' 2>/dev/null | wc -l)
  echo "$(basename "$d"): executions $execs, crashes $crashes, hangs $hangs"
done
