#include "stats/probability.h"

#include <cmath>

namespace tabfit::stats {

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kRootTwoOverThree = 0.471404520791;
// The series stops at the first term below 1e-7, a single-precision constant.
constexpr double kSeriesCutoff = static_cast<double>(1e-7f);
constexpr double kLargeStatistic = 500.0;
constexpr double kNormalRange = 7.0;
constexpr int kFourierTerms = 13;

}  // namespace

double chisqtail(double x, int n) {
  if (n <= 0) return 1.0;
  // A statistic that is not a number has no tail: the series below would
  // never reach its cutoff.
  if (std::isnan(x)) return x;
  // x = 0 is a perfect fit; a negative x can only come from rounding in a
  // nearly perfect one, and is taken as 0.
  if (x <= 0.0) return 1.0;
  if (x > kLargeStatistic) {
    // Fisher's approximation: sqrt(2x) - sqrt(2n - 1) is nearly standard normal.
    return normaltail(std::sqrt(2.0 * x) - std::sqrt(static_cast<double>(2 * n - 1)));
  }

  // g = n (n - 2) (n - 4) ... down to the last factor of at least 2.
  double g = 1.0;
  for (int f = n; f >= 2; f -= 2) g = g * f;
  const double m = static_cast<double>((n + 1) / 2);
  const double t = std::pow(x, m) * (std::exp(-x / 2.0) / g);
  const double c = (n % 2 == 0) ? 1.0 : std::sqrt((2.0 / x) / kPi);

  // Lower tail: c t (1 + x/(n+2) + x^2/((n+2)(n+4)) + ...).
  double s = 1.0;
  double r = 1.0;
  double d = static_cast<double>(n);
  for (;;) {
    d = d + 2.0;
    r = r * x / d;
    if (r < kSeriesCutoff) break;
    s = s + r;
  }
  return 1.0 - c * t * s;
}

double normaltail(double z) {
  if (std::fabs(z) < kNormalRange) {
    // Moran's Fourier series for the distribution function, as its complement.
    double s = 0.0;
    for (int k = 1; k <= kFourierTerms; ++k) {
      const double h = k - 0.5;
      s = s + std::exp(-h * h / 9.0) * std::sin(h * z * kRootTwoOverThree) / h;
    }
    return 0.5 - s / kPi;
  }
  return z >= kNormalRange ? 0.0 : 1.0;
}

}  // namespace tabfit::stats
