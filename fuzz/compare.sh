#!/usr/bin/env bash
# Fuzzes tabfit-compare's whole run (options, formula, CSV, fits and
# printing) with libFuzzer: clang, with the address and undefined-behaviour
# sanitizers, over the whole tree built by CMake with the fuzzer's coverage;
# fuzz/compare_fuzz.cpp says what each input is.
#
#   fuzz/compare.sh SECONDS   fuzz for SECONDS (60 by default)
#
# An input that takes more than 5 s or 2 GB is a finding, as a crash is:
# libFuzzer writes it to build-fuzz-compare/ as crash-*, timeout-* or oom-*;
# run the binary on one to see it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz-compare
scripts/setup.sh clang
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABFIT_SANITIZE=ON -DTABFIT_FUZZ=ON >/dev/null
cmake --build "$build" --target compare_fuzz -j 8 >/dev/null
mkdir -p "$build/corpus"
cd "$build"
# The status is libFuzzer's: 0 when nothing was found. The program's own
# output and lines are closed off (-close_fd_mask=3); libFuzzer's reports stay.
set +e
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=0 ./compare_fuzz \
  -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=8192 -close_fd_mask=3 \
  -print_final_stats=1 corpus ../fuzz/compare_seeds >fuzz.log 2>&1
status=$?
set -e
grep -E '^(Done|stat::|==[0-9]+==ERROR|SUMMARY)' fuzz.log || true
[ $status -eq 0 ] || echo "fuzz/compare.sh: a finding, see $build/fuzz.log" >&2
exit $status
