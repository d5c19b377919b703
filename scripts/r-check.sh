#!/usr/bin/env bash
# R CMD check --no-manual of the R package's tarball (scripts/r-package.sh
# builds it), its tinytest tests among the checks; fails on any ERROR or
# WARNING, which R CMD check itself lets pass with status 0, and names the
# NOTEs that remain.
#   scripts/r-check.sh [STAGING]   (default build-r)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-r}
tarball=$(ls "$out"/tabfit_*.tar.gz)
cd "$out"
rm -rf tabfit.Rcheck
status=0
# the package's sources compiled four at a time, as the tree's builds are
MAKEFLAGS=-j4 _R_CHECK_FORCE_SUGGESTS_=true R CMD check --no-manual "$(basename "$tarball")" || status=$?
log=tabfit.Rcheck/00check.log
if [ "$status" -ne 0 ] || grep -q '\.\.\. \(ERROR\|WARNING\)$' "$log"; then
  echo "tabfit: R CMD check: an ERROR or a WARNING (see $out/$log)" >&2
  grep -A8 '\.\.\. \(ERROR\|WARNING\)$' "$log" >&2 || true
  exit 1
fi
grep -A4 '\.\.\. NOTE$' "$log" || true
