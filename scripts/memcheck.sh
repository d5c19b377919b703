#!/usr/bin/env bash
# Runs the program under valgrind's memcheck on every job script of the tests
# (tests/cases and tests/acceptance) and the examples. Exit status 1 when
# memcheck reported an error for any of them.
#   scripts/memcheck.sh [BUILD]   BUILD defaults to build-rel (built if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
scripts/setup.sh valgrind
if [ ! -x "$build/tabfit" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target tabfit -j 4 >/dev/null
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0
count=0
for f in tests/cases/*.tab tests/acceptance/*.tab examples/*.tab; do
  [ -f "$f" ] || continue
  count=$((count + 1))
  log=$logs/$(basename "$f").log
  set +e
  valgrind -q --error-exitcode=9 --leak-check=no --log-file="$log" "$build/tabfit" <"$f" \
    >/dev/null 2>&1
  status=$?
  set -e
  # 0 and 2 are the program's own statuses; 9 is memcheck's.
  if [ "$status" -eq 9 ] || [ -s "$log" ]; then
    echo "memcheck: $f (status $status)"
    head -n 30 "$log"
    failed=$((failed + 1))
  fi
done
echo "memcheck: $count scripts, $failed with errors"
[ "$failed" -eq 0 ]
