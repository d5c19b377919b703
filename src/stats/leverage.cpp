/*
 * Computes for each observed cell d' C d / mu, where C is the covariance matrix of the estimates,
 * mu the cell's fitted count, and d the sum of the design rows of its complete cells, each
 * weighted by its fitted count. The complete cells are first grouped by observed cell, so that
 * each d is built from its own group without another search through all of them.
 */
#include "stats/leverage.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/defaults.h"

namespace tabfit::stats {

std::vector<double> job_leverages(const JobData& job, const FitResult& fit) {
  const int nj = job.nj;
  const int p = job.npar;
  // NaN marks a cell without a leverage: all of h keeps it when the fit's arrays are too short,
  // and so does a cell fitted at or below kZeroTol.
  std::vector<double> h(static_cast<std::size_t>(nj > 0 ? nj : 0), std::nan(""));
  if (p <= 0 || fit.cov.size() < static_cast<std::size_t>(p) * static_cast<std::size_t>(p) ||
      fit.xfit.size() < static_cast<std::size_t>(job.nx) ||
      fit.yfit.size() < static_cast<std::size_t>(nj)) {
    return h;
  }
  // the complete cells of each observed cell, in order (first[j]..first[j+1])
  std::vector<int> first(static_cast<std::size_t>(nj) + 1, 0), cells;
  // Counts are stored one place up so that the running sum gives starts: filter values 1, 2, 1
  // count as 0, 2, 1 and sum to 0, 2, 3, and cells becomes 1, 3, 2.
  for (int i = 0; i < job.nx; ++i) {
    const int j = job.filter[static_cast<std::size_t>(i)];
    if (j >= 1 && j <= nj) ++first[static_cast<std::size_t>(j)];
  }
  for (int j = 0; j < nj; ++j)
    first[static_cast<std::size_t>(j) + 1] += first[static_cast<std::size_t>(j)];
  cells.resize(static_cast<std::size_t>(first[static_cast<std::size_t>(nj)]));
  {
    std::vector<int> next(first.begin(), first.end() - 1);
    for (int i = 0; i < job.nx; ++i) {
      const int j = job.filter[static_cast<std::size_t>(i)];
      if (j >= 1 && j <= nj)
        cells[static_cast<std::size_t>(next[static_cast<std::size_t>(j - 1)]++)] = i + 1;
    }
  }
  std::vector<double> d(static_cast<std::size_t>(p));
  std::vector<int> nonzero(static_cast<std::size_t>(p));
  for (int j = 0; j < nj; ++j) {
    const double mu = fit.yfit[static_cast<std::size_t>(j)];
    // Written as a negation so that a NaN fitted count is skipped too.
    if (!(mu > kZeroTol)) continue;
    std::fill(d.begin(), d.end(), 0.0);
    for (int c = first[static_cast<std::size_t>(j)]; c < first[static_cast<std::size_t>(j) + 1];
         ++c) {
      const int i = cells[static_cast<std::size_t>(c)];
      const double m = fit.xfit[static_cast<std::size_t>(i - 1)];
      for (int k = 1; k <= p; ++k) d[static_cast<std::size_t>(k - 1)] += m * job.design(i, k);
    }
    // Zero entries of d add nothing to the form, so listing the others shortens the double loop.
    int n = 0;
    for (int k = 0; k < p; ++k) {
      if (d[static_cast<std::size_t>(k)] != 0.0) nonzero[static_cast<std::size_t>(n++)] = k;
    }
    double q = 0.0;
    for (int a = 0; a < n; ++a) {
      const int ka = nonzero[static_cast<std::size_t>(a)];
      double s = 0.0;
      for (int b = 0; b < n; ++b) {
        const int kb = nonzero[static_cast<std::size_t>(b)];
        s += fit.covariance(ka + 1, kb + 1) * d[static_cast<std::size_t>(kb)];
      }
      q += d[static_cast<std::size_t>(ka)] * s;
    }
    // One parameter with variance 0.02 and d = 50 gives q = 50, which over mu = 50 is a leverage
    // of 1.
    h[static_cast<std::size_t>(j)] = q / mu;
  }
  return h;
}

}  // namespace tabfit::stats
