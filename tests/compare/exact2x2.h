// The exact Monte Carlo target of the independence model of a 2 x 2 table:
// every table of the observed total, weighted by its multinomial probability
// under the observed table's fit, and the probability of a G2 or X2 at or
// above the observed (with the simulation's tie tolerance).
#ifndef TABFIT_TESTS_COMPARE_EXACT2X2_H
#define TABFIT_TESTS_COMPARE_EXACT2X2_H

#include <algorithm>
#include <cmath>

namespace tabfit::testing {

// G2 and X2 of the independence fit of a 2 x 2 table y (a1b1, a1b2, a2b1, a2b2).
inline void independence_statistics(const int y[4], double& g2, double& x2) {
  const double n = y[0] + y[1] + y[2] + y[3];
  const double row[2] = {double(y[0] + y[1]), double(y[2] + y[3])};
  const double col[2] = {double(y[0] + y[2]), double(y[1] + y[3])};
  g2 = x2 = 0.0;
  for (int i = 0; i < 4; ++i) {
    const double mu = row[i / 2] * col[i % 2] / n;
    if (mu <= 1e-5) continue;
    if (y[i] > 0) g2 += 2 * y[i] * std::log(y[i] / mu);
    x2 += (y[i] - mu) * (y[i] - mu) / mu;
  }
}

inline void exact_p(const int obs[4], double& p_g2, double& p_x2) {
  const int n = obs[0] + obs[1] + obs[2] + obs[3];
  double g2_obs, x2_obs;
  independence_statistics(obs, g2_obs, x2_obs);
  const double row[2] = {double(obs[0] + obs[1]), double(obs[2] + obs[3])};
  const double col[2] = {double(obs[0] + obs[2]), double(obs[1] + obs[3])};
  double prob[4];
  for (int i = 0; i < 4; ++i) prob[i] = row[i / 2] * col[i % 2] / (double(n) * n);
  p_g2 = p_x2 = 0.0;
  for (int a = 0; a <= n; ++a) {
    for (int b = 0; a + b <= n; ++b) {
      for (int c = 0; a + b + c <= n; ++c) {
        const int y[4] = {a, b, c, n - a - b - c};
        double logp = std::lgamma(n + 1.0);
        for (int i = 0; i < 4; ++i) logp += y[i] * std::log(prob[i]) - std::lgamma(y[i] + 1.0);
        double g2, x2;
        independence_statistics(y, g2, x2);
        const double p = std::exp(logp);
        if (g2 >= g2_obs - 1e-9 * std::max(1.0, g2_obs)) p_g2 += p;
        if (x2 >= x2_obs - 1e-9 * std::max(1.0, x2_obs)) p_x2 += p;
      }
    }
  }
}

}  // namespace tabfit::testing

#endif
