// recheck_scoring: whether the designed method's scoring stopped away from
// the maximum of a complete table. Its generalized inverse drops the
// directions whose singular values fall below eps times the largest: with a
// count of millions beside counts of 1 the fitted counts that a first step
// overshoots to (or that the maximum itself has, 1e-9 beside 2e9) leave
// directions there that the maximum needs, and scoring meets its criterion
// where no parameter can move any more. Newton's method from scoring's
// estimates (fit/directfit.h), whose decomposition decides the rank on each
// column's own scale, settles it: when it moves a fitted count by more than
// kAwayTol of the count (and of 1) to a smaller deviance, scoring was away
// from the maximum, and its fit is the one to report.
#ifndef TABFIT_ENGINE_RECHECK_H
#define TABFIT_ENGINE_RECHECK_H

#include <vector>

#include "core/fitresult.h"
#include "core/jobdata.h"

namespace tabfit::engine {

constexpr double kAwayTol = 1e-3;

struct Recheck {
  bool away = false;              // scoring stopped away from the maximum; fit holds the maximum
  bool short_of_storage = false;  // the check's storage could not be had: not made
  FitResult fit;                  // Newton's fit from scoring's estimates, when away
  int cell = 0;                   // the observed cell (from 1) whose fitted count moved most
  double scored = 0.0, maximum = 0.0;  // its fitted count in the two fits
};

// scored: the designed method's fit of job, a complete table; checked only
// when it succeeded and its scoring converged. independent: the design's
// independent columns; counts: those fitted, when not the job's (a bootstrap
// sample's).
Recheck recheck_scoring(const JobData& job, const FitResult& scored,
                        const std::vector<char>& independent, int threads,
                        const double* counts = nullptr);

}  // namespace tabfit::engine

#endif
