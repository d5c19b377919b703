// directfit: the maximum-likelihood fit of a log-linear model to a complete
// table, mu = exp(X beta + offset) with every cell observed, by Newton's
// method (Fisher scoring: the two are one for the log link), straight from
// the counts as glm starts: fitted values y + 0.1, whose logarithms take the
// place of X beta + offset in the first step (the offset a known term of
// each cell's log mean, as glm's: the log of an exposure for rates; none,
// zero). The fit of large tables and of tabfit-compare, where the hybrid
// method's IPF sweeps cost tens of thousands of passes over the cells.
//
// Each pass forms X'WX and X'(y - mu) from the design's nonzero values
// (core/rank.h: in fixed blocks of cells, so the figures do not depend on the
// threads), decomposes X'WX by Cholesky in column order over the columns the
// design leaves independent, and steps to the solution; a step that raises
// the deviance, or makes it not finite, is halved (at most kHalvings times).
// Converged when the deviance changes by at most tol (|deviance| + 0.1)
// (glm's test, with a smaller tol); the covariance is the inverse of X'WX at
// the estimates (glm's is that of its last pass, before the last step), NaN
// in the rows and columns of columns not identified.
#ifndef TABFIT_FIT_DIRECTFIT_H
#define TABFIT_FIT_DIRECTFIT_H

#include <vector>

#include "core/design.h"

namespace tabfit::fit {

constexpr int kDirectIterations = 100;
constexpr double kDirectTol = 1e-12;
constexpr int kHalvings = 30;

struct DirectSettings {
  int threads = 1;
  int max_iterations = kDirectIterations;
  double tol = kDirectTol;
  bool covariance = true;  // false: no covariance matrix (a refit that needs none)
};

struct DirectFit {
  // 0, or 3: the deviance was not finite from the start, no step kept it so,
  // or every cell is fitted at or below the zero tolerance (counts all zero:
  // no maximum, and an information matrix that vanishes)
  int fault = 0;
  int iterations = 0;
  bool converged = false;
  int rank = 0;  // columns identified at the estimates (the decomposition's pivots)
  double deviance = 0.0;
  std::vector<double> beta;  // 0 in the columns the design leaves dependent
  std::vector<double> mu;    // fitted counts
  std::vector<double> cov;   // p x p by columns (empty when not asked for)
};

// independent: the design's independent columns (core/rank.h's decision,
// without weights; empty: every column); start: parameters to start from instead of the counts
// (null: the counts); offset: a value per cell added to X beta (null: none).
// std::bad_alloc when the storage cannot be had.
DirectFit direct_fit(const Design& x, const double* y, const std::vector<char>& independent,
                     const double* start, const DirectSettings& settings,
                     const double* offset = nullptr);

}  // namespace tabfit::fit

#endif
