#!/usr/bin/env bash
# Every document of both fitting commands over a set of inputs, validated
# against the schema: tabfit --format=json over every job script of the test
# cases, the acceptance cases and the examples (failing jobs among them: their
# documents hold status and what was computed), and tabfit-compare
# --format=json over each run of compare_cases.txt.
#   documents.sh SOURCE_DIR TABFIT TABFIT_COMPARE PYTHON OUT_DIR
set -euo pipefail
src=$1 tabfit=$2 compare=$3 python=$4 out=$5
rm -rf "$out"
mkdir -p "$out"
n=0
for dir in tests/cases tests/acceptance examples; do
  for job in "$src/$dir"/*.tab; do
    name=$(basename "$job" .tab)
    # the status is the job's; the document is written whatever it is
    "$tabfit" --format=json "$job" >"$out/tabfit-$(basename "$dir")-$name.json" 2>/dev/null || true
    n=$((n + 1))
  done
done
k=0
while read -r line; do
  case "$line" in '#'* | '') continue ;; esac
  k=$((k + 1))
  # word splitting is the file's rule: its arguments hold no blanks
  # shellcheck disable=SC2086
  (cd "$src" && "$compare" $line --format=json) >"$out/compare-$k.json" 2>/dev/null || {
    status=$?
    # a model that cannot be fitted still writes its document (status 1)
    [ "$status" -eq 1 ] || { echo "tabfit-compare $line: status $status, no document"; exit 1; }
  }
done <"$src/tests/schema/compare_cases.txt"
exec "$python" "$src/tests/schema/validate.py" "$src/doc/tabfit.schema.json" --min $((n + k)) "$out"
