#!/usr/bin/env bash
# Fuzzes tabfit-design's CSV reader and formula parser with libFuzzer (clang,
# with the address and undefined-behaviour sanitizers), over the design
# library's sources alone: fuzz/design_fuzz.cpp says what each input is.
#
#   fuzz/design.sh SECONDS   fuzz for SECONDS (60 by default)
#
# An input that takes more than 1 s or 1 GB is a finding, as a crash is:
# libFuzzer writes it to build-fuzz-design/ as crash-*, timeout-* or oom-*;
# fuzz/design.sh replays no findings, run the binary on one to see it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz-design
scripts/setup.sh clang libcsv-dev libcli11-dev
mkdir -p "$build/corpus"
# core/version.h as the build writes it, from the project's version
version=$(sed -n 's/^project(tabfit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p "$build/generated/core"
sed "s/@PROJECT_VERSION@/$version/" src/core/version.h.in >"$build/generated/core/version.h"
sources=()
for f in src/design/*.cpp; do
  [ "$f" = src/design/main.cpp ] || sources+=("$f")
done
clang++ -std=c++17 -O1 -g -ffp-contract=off -fsanitize=fuzzer,address,undefined \
  -fno-sanitize-recover=all -Isrc -I"$build/generated" "${sources[@]}" src/core/quote.cpp \
  src/core/optionerror.cpp src/core/design.cpp src/core/rank.cpp src/core/blocks.cpp \
  src/core/random.cpp -pthread \
  fuzz/design_fuzz.cpp -lcsv -o "$build/design_fuzz"
cd "$build"
# The status is libFuzzer's: 0 when nothing was found.
set +e
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ./design_fuzz -max_total_time="$seconds" \
  -timeout=1 -rss_limit_mb=1024 -max_len=65536 -print_final_stats=1 corpus ../fuzz/design_seeds \
  >fuzz.log 2>&1
status=$?
set -e
grep -E '^(Done|stat::|==[0-9]+==ERROR|SUMMARY)' fuzz.log || true
[ $status -eq 0 ] || echo "fuzz/design.sh: a finding, see $build/fuzz.log" >&2
exit $status
