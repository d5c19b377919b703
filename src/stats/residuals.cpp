/*
 * Computes cell residuals and estimate figures without shared state, giving NaN where one is
 * undefined. cell_residuals tests mu against least before deviance_residual divides by it.
 */
#include "stats/residuals.h"

#include <cmath>

#include "core/limits.h"
#include "stats/gof.h"
#include "stats/tail.h"

namespace tabfit::stats {

double deviance_residual(double y, double mu) {
  // A zero count takes the limit 2 mu, since 0 * log(0) would be NaN.
  const double d = y > 0.0 ? 2.0 * (y * std::log(y / mu) - (y - mu)) : 2.0 * mu;
  // rounding can leave a cell fitted to its count a hair below 0
  const double r = std::sqrt(d > 0.0 ? d : 0.0);
  return y < mu ? -r : r;
}

CellResiduals cell_residuals(double y, double mu, double h, double least) {
  const double none = std::nan("");
  CellResiduals r{none, none, none, none};
  // Negated so that a NaN mu also returns four NaNs.
  if (!(mu > least)) return r;
  r.pearson = (y - mu) / std::sqrt(mu);
  r.deviance = deviance_residual(y, mu);
  r.ft = ftdeviate(y, mu);
  if (h < 1.0 - kLeverageOne) r.adjusted = (y - mu) / std::sqrt(mu * (1.0 - h));
  return r;
}

EstimateFigures estimate_figures(double b, double v) {
  EstimateFigures f;
  f.estimate = b;
  f.se = v >= 0.0 ? std::sqrt(v) : std::nan("");
  f.z = f.se > 0.0 ? b / f.se : std::nan("");
  f.p = normal_two_sided(f.z);
  f.exp = std::exp(b);
  // Limits are symmetric about b, not exp(b): b = 0, se = 1 gives about 0.14 and 7.10.
  f.lower = std::exp(b - kZ95 * f.se);
  f.upper = std::exp(b + kZ95 * f.se);
  return f;
}

}  // namespace tabfit::stats
