#!/usr/bin/env bash
# Fuzzes the whole job with AFL++: arbitrary scripts on standard input of the
# program with its clock frozen, built with the address and undefined-behaviour
# sanitizers (any report aborts the run, which AFL++ counts as a crash).
#
#   fuzz/run.sh SECONDS [JOBS]   fuzz for SECONDS with JOBS instances (at most 4)
#   fuzz/run.sh replay [DIR]     run every finding again and show what it gives
#
# Findings land in build-fuzz/findings/f*/crashes and f*/hangs (a run of more
# than 3 s counts as a hang), and a fuzzing run that found a crash exits 1; a
# later run moves the earlier findings to build-fuzz/findings.previous and
# starts from their queues. Turn each finding into a case under tests/cases/
# and mend it. A bootstrap takes time in proportion to samples times total of
# counts (up to 1e10 draws): scripts that ask for millions of draws show up as
# hangs without being faults.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz
out=$build/findings
binary=$build/tests/tabfit-fixedclock
timeout_ms=3000

export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:symbolize=0:print_stacktrace=1

build_binary() {
  # The fixed-clock program is one of the test build's targets.
  scripts/setup.sh afl++ clang libgtest-dev liblapack-dev libpng-dev python3-jsonschema
  CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S . -B $build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTABFIT_SANITIZE=ON -DTABFIT_TESTS=ON >/dev/null
  cmake --build $build --target tabfit-fixedclock -j 4 >/dev/null
}

# Every finding once more, under the plain time limit, with the sanitizers'
# reports symbolized: its exit status and the first lines of standard error.
replay() {
  local dir=${1:-$out}
  export ASAN_OPTIONS=symbolize=1:detect_leaks=0 UBSAN_OPTIONS=symbolize=1:print_stacktrace=1
  local f status
  while IFS= read -r f; do
    set +e
    timeout $((timeout_ms / 1000 + 7)) "$binary" <"$f" >/dev/null 2>"$f.stderr"
    status=$?
    set -e
    echo "== $f: status $status"
    head -n 5 "$f.stderr"
  done < <(find "$dir" -path '*/crashes/id:*' -o -path '*/hangs/id:*' | grep -v '\.stderr$' | sort)
}

if [ "${1:-}" = replay ]; then
  replay "${2:-}"
  exit 0
fi

seconds=${1:-600}
jobs=${2:-1}
if [ "$jobs" -gt 4 ]; then
  echo "fuzz/run.sh: at most 4 instances" >&2
  exit 1
fi
build_binary

if [ -d "$out" ]; then
  rm -rf "$out.previous"
  mv "$out" "$out.previous"
fi
mkdir -p "$out"

# Seeds: the job scripts of the tests, the acceptance cases, the examples and
# fuzz/seeds, named by their folder so that equal names do not collide, and
# what the previous run had found (its queues), so that a run goes on from there.
corpus=$build/corpus
rm -rf "$corpus" && mkdir -p "$corpus"
for src in tests/cases:local tests/acceptance:acceptance examples:example fuzz/seeds:seed; do
  dir=${src%%:*}
  tag=${src##*:}
  for f in "$dir"/*.tab; do
    [ -f "$f" ] && cp "$f" "$corpus/${tag}_$(basename "$f")"
  done
done
for q in "$out.previous"/f*/queue; do
  [ -d "$q" ] || continue
  i=0
  for f in "$q"/id:*; do
    [ -f "$f" ] || continue
    i=$((i + 1))
    cp "$f" "$corpus/prev_$(basename "$(dirname "$q")")_$i"
  done
done

# No core binding: the machine is shared with benchmarks.
export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_NO_AFFINITY=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
pids=()
for j in $(seq 1 "$jobs"); do
  role=-S
  [ "$j" -eq 1 ] && role=-M
  afl-fuzz $role "f$j" -V "$seconds" -t "$timeout_ms" -m none -i "$corpus" -o "$out" \
    -x fuzz/keywords.dict -- "$binary" >"$out/f$j.log" 2>&1 &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || true; done

total=0
all_crashes=0
for d in "$out"/f*/; do
  [ -d "$d" ] || continue
  execs=$(awk -F: '/^execs_done/ {gsub(/ /,"",$2); print $2}' "$d/fuzzer_stats" 2>/dev/null || true)
  execs=${execs:-0}
  total=$((total + execs))
  crashes=$(find "$d/crashes" -type f -name 'id:*' 2>/dev/null | wc -l)
  all_crashes=$((all_crashes + crashes))
  hangs=$(find "$d/hangs" -type f -name 'id:*' 2>/dev/null | wc -l)
  paths=$(awk -F: '/^corpus_count/ {gsub(/ /,"",$2); print $2}' "$d/fuzzer_stats" 2>/dev/null || true)
  echo "$(basename "$d"): executions $execs, corpus ${paths:-0}, crashes $crashes, hangs $hangs"
done
echo "all: executions $total"
if [ "$all_crashes" -gt 0 ]; then
  echo "fuzz/run.sh: $all_crashes crashes (fuzz/run.sh replay shows them)" >&2
  exit 1
fi
