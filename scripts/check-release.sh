#!/usr/bin/env bash
# What a user gets, tried on a fresh clone of the committed tree:
#  - make example builds the program alone (GoogleTest hidden from CMake, no
#    test program built) and shows the report after a few lines of its own;
#  - make deb gives a package holding exactly the files of
#    packaging/tabfit.files, among them the README and every page of doc/
#    (in the doc/ directory beside it, where the README's links lead), whose
#    dependencies name no BLAS or LAPACK, and whose program runs the example
#    to its timing line.
#   scripts/check-release.sh [JOBS]   (JOBS defaults to $JOBS, else the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-${JOBS:-$(nproc)}}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check-release: $*" >&2; exit 1; }

git clone --quiet . "$tmp/src"
cd "$tmp/src"
unset MAKEFLAGS MAKELEVEL
make example JOBS="$jobs" CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$tmp/example.out" 2>&1 ||
  { cat "$tmp/example.out"; fail "make example failed"; }
banner=$(grep -n -m1 '^| TABFIT : A program' "$tmp/example.out" | cut -d: -f1) ||
  { cat "$tmp/example.out"; fail "make example printed no report"; }
head -n $((banner - 1)) "$tmp/example.out" >"$tmp/before"
if [ "$(wc -l <"$tmp/before")" -gt 4 ] || grep -qv '^tabfit: ' "$tmp/before"; then
  cat "$tmp/before"
  fail "make example printed more than its step lines before the report"
fi
tail -n 1 "$tmp/example.out" | grep -q '^This job took ' || fail "the example's report is cut short"
[ ! -e build/tests ] || fail "make example built the tests"

make deb JOBS="$jobs" >"$tmp/deb.out" 2>&1 || { cat "$tmp/deb.out"; fail "make deb failed"; }
deb=$(ls tabfit_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sort >"$tmp/files"
grep -v '^#' packaging/tabfit.files | sort | diff -u - "$tmp/files" >&2 ||
  fail "$deb: file list differs from packaging/tabfit.files (-: expected, +: packaged)"
for page in README.md doc/*.md; do
  grep -qxF "./usr/share/doc/tabfit/$page" "$tmp/files" || fail "$deb: $page is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libf2c2*) ;; *) fail "$deb: Depends lacks libf2c2: $depends" ;; esac
if grep -Eqi 'blas|lapack' <<<"$depends"; then fail "$deb: Depends names a BLAS: $depends"; fi
dpkg-deb -x "$deb" "$tmp/root"
"$tmp/root/usr/bin/tabfit" <examples/haireye_indep.tab | tail -n 1 | grep -q '^This job took ' ||
  fail "$deb: the packaged program does not run the example"
for prog in tabfit tabfit-design tabfit-compare; do
  grep -qxF "./usr/share/man/man1/$prog.1" "$tmp/files" || fail "$deb: no manual page for $prog"
done
"$tmp/root/usr/bin/tabfit-compare" --data examples/haireye.csv --model 'hair + eye' \
  --model 'hair*eye' | grep -q '^Analysis of deviance' ||
  fail "$deb: the packaged tabfit-compare does not compare two models of the example's table"
echo "check-release: make example and $deb as a user gets them"
