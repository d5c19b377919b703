#!/usr/bin/env bash
# Builds the R package's source tarball from the tree: r/ copied into a
# staging directory, the engine's sources it compiles copied into its src/
# (the model builder, the core, the fits, the statistics, the engine and
# tabfit-compare's models, their latent classes, simulation and test of
# nesting; never the record layer, libf2c, the reports or the documents), its
# Makevars.in given their objects (its configure writes the Makevars from
# it), then R CMD build. The tarball lands in the staging directory's parent.
#   scripts/r-package.sh [STAGING]   (default build-r)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-r}
stage=$out/tabfit
rm -rf "$stage" "$out"/tabfit_*.tar.gz
mkdir -p "$out"
cp -r r "$stage"
rm -f "$stage"/src/*.o "$stage"/src/*.so

# The sources of each directory of src/ the package compiles; its headers
# are copied whole (compare/: the headers of these alone).
declare -A skip=(
  [core]="frontend.cpp optionerror.cpp"
  [design]="main.cpp options.cpp csvread.cpp script.cpp"
  [fit]="svd_plain.cpp svd_avx2.cpp svd_avx512.cpp"
  [stats]="tail.cpp collapse.cpp diagnose.cpp residuals.cpp"
  [engine]=""
)
objects="tabfit.o nocsv.o"
for dir in core design fit stats engine; do
  mkdir -p "$stage/src/tabfit/$dir"
  cp src/$dir/*.h "$stage/src/tabfit/$dir/"
  for f in src/$dir/*.cpp; do
    name=$(basename "$f")
    case " ${skip[$dir]} " in *" $name "*) continue ;; esac
    cp "$f" "$stage/src/tabfit/$dir/"
    objects="$objects tabfit/$dir/${name%.cpp}.o"
  done
done
# headers of sources not compiled (the wide evaluations need per-file flags)
rm -f "$stage"/src/tabfit/fit/svd_wide.h "$stage"/src/tabfit/stats/tail.h "$stage"/src/tabfit/stats/collapse.h \
  "$stage"/src/tabfit/stats/diagnose.h "$stage"/src/tabfit/stats/residuals.h
mkdir -p "$stage/src/tabfit/compare"
for name in model starts simulate colspace latentclass; do
  cp src/compare/$name.h src/compare/$name.cpp "$stage/src/tabfit/compare/"
  objects="$objects tabfit/compare/$name.o"
done

version=$(sed -n 's/^project(tabfit VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
sed -i "s/^Version: .*/Version: $version/" "$stage/DESCRIPTION"
sed "s|@OBJECTS@|$objects|" r/src/Makevars.in > "$stage/src/Makevars.in"
rm -f "$stage/src/Makevars"

(cd "$out" && R CMD build --no-build-vignettes tabfit >/dev/null)
ls "$out"/tabfit_"$version".tar.gz
