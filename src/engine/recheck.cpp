#include "engine/recheck.h"

#include <cmath>
#include <limits>
#include <utility>

#include "engine/tablefit.h"

namespace tabfit::engine {

namespace {

// The Poisson deviance (halved) of fitted counts mu: infinite where a count
// is fitted at 0 or below.
double deviance(const double* y, const std::vector<double>& mu) {
  double d = 0.0;
  for (std::size_t i = 0; i < mu.size(); ++i) {
    if (y[i] > 0.0) {
      if (!(mu[i] > 0.0)) return std::numeric_limits<double>::infinity();
      d += y[i] * std::log(y[i] / mu[i]) - (y[i] - mu[i]);
    } else {
      d += mu[i];
    }
  }
  return d;
}

}  // namespace

Recheck recheck_scoring(const JobData& job, const FitResult& scored,
                        const std::vector<char>& independent, int threads, const double* counts) {
  Recheck rc;
  const double* y = counts != nullptr ? counts : job.obs.data();
  if (!scored.ok() || !scored.converged || !complete_table(job) ||
      scored.beta.size() != static_cast<std::size_t>(job.npar) ||
      scored.yfit.size() != static_cast<std::size_t>(job.nj)) {
    return rc;
  }
  const double before = deviance(y, scored.yfit);
  // Newton's fit from start (null: the counts) and its deviance, infinite
  // when it failed
  const auto fit_from = [&](const double* start) {
    FitResult f = fit_job_straight(job, independent, threads, start, y);
    const double d = f.ok() ? deviance(y, f.yfit) : std::numeric_limits<double>::infinity();
    return std::make_pair(std::move(f), d);
  };
  auto [straight, after] = fit_from(scored.beta.data());
  // Estimates whose fitted counts overflow, or from which Newton's steps do
  // not come down (fitted counts of 1e-30 leave it nothing to go by): from
  // the counts, as glm starts, and the lower of the two.
  if (!straight.short_of_storage && !(after < before)) {
    auto [from_counts, d] = fit_from(nullptr);
    if (from_counts.short_of_storage || d < after) {
      straight = std::move(from_counts);
      after = d;
    }
  }
  rc.short_of_storage = straight.short_of_storage;
  if (!straight.ok()) return rc;
  double most = 0.0;
  for (int j = 0; j < job.nj; ++j) {
    const double s = scored.yfit[static_cast<std::size_t>(j)];
    const double m = straight.yfit[static_cast<std::size_t>(j)];
    const double moved = std::fabs(s - m) / (std::fabs(m) + 1.0);
    if (moved > most) {
      most = moved;
      rc.cell = j + 1;
      rc.scored = s;
      rc.maximum = m;
    }
  }
  if (most > kAwayTol && after < before - 1e-9 * (std::fabs(before) + 1.0)) {
    rc.away = true;
    rc.fit = std::move(straight);
  }
  return rc;
}

}  // namespace tabfit::engine
