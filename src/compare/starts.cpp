/*
 * Sorts the fit from each start into fitted or a kind of failure, then picks the fitted one of
 * highest log-likelihood and counts the rest by how they ended.
 */
#include "compare/starts.h"

#include <cmath>
#include <cstdint>

#include "compare/model.h"
#include "core/defaults.h"
#include "core/random.h"

namespace tabfit::compare {

long start_seed(long seed, int k) {
  if (k <= 1) return seed;
  // splitmix64 of the pair
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) + static_cast<std::uint64_t>(k);
  // The remainder is at most 2147483646, so adding 1 cannot overflow even a 32-bit long.
  return static_cast<long>(splitmix64(z) % 2147483647ULL) + 1;
}

StartOutcome judge_start(const FitResult& fit, const double* obs, int nj) {
  StartOutcome o;
  if (!fit.ok()) {
    o.end = StartEnd::fault;
    return o;
  }
  if (fit.score_capped()) {
    o.end = StartEnd::bound;
    return o;
  }
  for (int i = 0; i < nj; ++i) {
    if (obs[i] > 0.0 && fit.yfit[static_cast<std::size_t>(i)] <= kZeroTol) {
      o.end = StartEnd::zero;
      return o;
    }
  }
  o.loglik = poisson_loglik(obs, fit.yfit.data(), nj);
  // A NaN must not pass as fitted: taken as the best, it would compare false with every later
  // start and never be replaced.
  if (!std::isfinite(o.loglik)) o.end = StartEnd::fault;
  return o;
}

StartsSummary choose_start(const std::vector<StartOutcome>& outcomes) {
  StartsSummary s;
  s.tried = static_cast<int>(outcomes.size());
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    const StartOutcome& o = outcomes[k];
    s.faults += o.end == StartEnd::fault ? 1 : 0;
    s.bounds += o.end == StartEnd::bound ? 1 : 0;
    s.zeros += o.end == StartEnd::zero ? 1 : 0;
    if (o.end != StartEnd::fitted) continue;
    // Strictly greater, so a tie keeps the earlier start: of -50, -48, -48 the second is kept.
    if (s.best < 0 || o.loglik > outcomes[static_cast<std::size_t>(s.best)].loglik) {
      s.best = static_cast<int>(k);
    }
  }
  s.failed = s.faults + s.bounds + s.zeros;
  if (s.best < 0) return s;
  const double best = outcomes[static_cast<std::size_t>(s.best)].loglik;
  // The best counts itself, so reached is at least 1 here.
  for (const StartOutcome& o : outcomes) {
    s.reached += o.end == StartEnd::fitted && o.loglik >= best - kReachedTol ? 1 : 0;
  }
  return s;
}

}  // namespace tabfit::compare
