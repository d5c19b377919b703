#include "fit/directfit.h"

#include <cmath>

#include "core/blocks.h"
#include "core/defaults.h"
#include "core/rank.h"

namespace tabfit::fit {

namespace {

// A cell's part of the Poisson deviance (halved): y log(y / mu) - (y - mu), mu for a zero count.
double deviance_term(double y, double mu) { return y > 0.0 ? y * std::log(y / mu) - (y - mu) : mu; }

// The Poisson deviance 2 sum (y log(y / mu) - (y - mu)), in cell order.
double poisson_deviance(const double* y, const double* mu, std::size_t n) {
  double d = 0.0;
  for (std::size_t i = 0; i < n; ++i) d += deviance_term(y[i], mu[i]);
  return 2.0 * d;
}

// eta = X beta + offset, mu = exp(eta), and the deviance, in blocks of cells.
double predict(const Design& x, const double* y, const double* offset,
               const std::vector<double>& beta, int threads, std::vector<double>& eta,
               std::vector<double>& mu) {
  const Blocks blocks = make_blocks(x.rows(), 1);
  std::vector<double> dev(blocks.count, 0.0);
  for_blocks(blocks, threads, [&](std::size_t b) {
    const std::size_t width = static_cast<std::size_t>(x.widest_row());
    std::vector<int> col(width);
    std::vector<double> val(width);
    double d = 0.0;
    for (std::size_t i = blocks.first(b); i < blocks.last(b); ++i) {
      const int n = x.row(i, col.data(), val.data());
      double e = 0.0;
      for (int j = 0; j < n; ++j) e += val[j] * beta[static_cast<std::size_t>(col[j])];
      if (offset != nullptr) e += offset[i];
      eta[i] = e;
      mu[i] = std::exp(e);
      d += deviance_term(y[i], mu[i]);
    }
    dev[b] = d;
  });
  double total = 0.0;
  for (double d : dev) total += d;
  return 2.0 * total;
}

}  // namespace

DirectFit direct_fit(const Design& x, const double* y, const std::vector<char>& independent,
                     const double* start, const DirectSettings& settings, const double* offset) {
  const std::size_t n = x.rows();
  const int p = x.columns();
  const int threads = settings.threads;
  DirectFit f;
  f.beta.assign(static_cast<std::size_t>(p), 0.0);
  std::vector<double> eta(n), mu(n), next_eta(n), next_mu(n), resid(n);
  double dev;
  bool from_counts = start == nullptr;
  if (from_counts) {
    for (std::size_t i = 0; i < n; ++i) {
      mu[i] = y[i] + 0.1;
      eta[i] = std::log(mu[i]);
    }
    dev = poisson_deviance(y, mu.data(), n);
  } else {
    for (int k = 0; k < p; ++k) {
      f.beta[k] = independent.empty() || independent[static_cast<std::size_t>(k)] ? start[k] : 0.0;
    }
    dev = predict(x, y, offset, f.beta, threads, eta, mu);
  }
  if (!std::isfinite(dev)) {
    f.fault = 3;
    f.mu = mu;
    return f;
  }

  Symmetric info;
  std::vector<double> score;
  std::vector<char> pivots;
  std::vector<double> next(static_cast<std::size_t>(p));
  for (int it = 1; it <= settings.max_iterations; ++it) {
    // the first step from the counts solves for beta itself: X'W z, z = eta - offset +
    // (y - mu) / mu, X beta's share of eta = log(y + 0.1) less the offset
    for (std::size_t i = 0; i < n; ++i) {
      const double xb = offset != nullptr ? eta[i] - offset[i] : eta[i];
      resid[i] = from_counts ? mu[i] * xb + (y[i] - mu[i]) : y[i] - mu[i];
    }
    cross_products(x, mu.data(), resid.data(), threads, info, &score);
    pivots = cholesky_in_order(info, independent, threads);
    cholesky_solve(info, pivots, score.data());
    for (int k = 0; k < p; ++k) next[k] = from_counts ? score[k] : f.beta[k] + score[k];
    double next_dev = predict(x, y, offset, next, threads, next_eta, next_mu);
    // a step that does not lower the deviance is halved (not the first from the counts,
    // whose deviance is not that of any beta)
    const double slack = 1e-12 * (std::fabs(dev) + 0.1);
    for (int h = 0; !from_counts && h < kHalvings && !(next_dev <= dev + slack); ++h) {
      for (int k = 0; k < p; ++k) next[k] = 0.5 * (next[k] + f.beta[k]);
      next_dev = predict(x, y, offset, next, threads, next_eta, next_mu);
    }
    f.iterations = it;
    if (!std::isfinite(next_dev)) {
      f.fault = 3;
      break;
    }
    const bool done = std::fabs(dev - next_dev) <= settings.tol * (std::fabs(next_dev) + 0.1);
    f.beta.swap(next);
    eta.swap(next_eta);
    mu.swap(next_mu);
    dev = next_dev;
    from_counts = false;
    if (done) {
      f.converged = true;
      break;
    }
  }
  f.deviance = dev;
  // the information at the estimates, and its inverse: that of the last pass
  // is at the estimates but for the last step, which the criterion on the
  // deviance leaves as large as 1e-6 of them, and the leverages and standard
  // errors with it
  if (settings.covariance && f.fault == 0) {
    cross_products(x, mu.data(), nullptr, threads, info, nullptr);
    pivots = cholesky_in_order(info, independent, threads);
  }
  f.rank = 0;
  for (char c : pivots) f.rank += c != 0 ? 1 : 0;
  if (settings.covariance) f.cov = cholesky_inverse(info, pivots, threads);
  bool fitted = false;
  for (std::size_t i = 0; i < n && !fitted; ++i) fitted = mu[i] > kZeroTol;
  if (!fitted && f.fault == 0) f.fault = 3;
  f.mu.swap(mu);
  return f;
}

}  // namespace tabfit::fit
