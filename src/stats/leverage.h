// job_leverages: the leverage of each observed cell of a job's fit, h = d' V d
// / mu, d the derivatives of the cell's fitted count mu by the parameters
// (the sum of m x over its complete cells, m the fitted complete count and x
// its design row; for a complete table mu x) and V the covariance of the
// estimates: the diagonal of the hat matrix, R's hatvalues() of the Poisson
// glm for a complete table. A cell fitted at or below the zero tolerance has
// none (NaN). The design's zeros take no part, so that a cell costs the
// square of its row's nonzero values, not of the parameters.
#ifndef TABFIT_STATS_LEVERAGE_H
#define TABFIT_STATS_LEVERAGE_H

#include <vector>

#include "core/fitresult.h"
#include "core/jobdata.h"

namespace tabfit::stats {

std::vector<double> job_leverages(const JobData& job, const FitResult& fit);

}  // namespace tabfit::stats

#endif
