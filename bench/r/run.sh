#!/usr/bin/env bash
# The R package's benchmark (bench/r/bench.R): the package built by
# scripts/r-package.sh and installed into build-r/lib, then timed against
# glm in one R session. Needs r-base-dev, which it sets up.
#   bench/r/run.sh [REPS]   (3 by default)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh r-base-dev
scripts/r-package.sh build-r >/dev/null
mkdir -p build-r/lib
R CMD INSTALL -l build-r/lib build-r/tabfit_*.tar.gz >/dev/null 2>&1
Rscript bench/r/bench.R build-r/lib "${1:-3}"
