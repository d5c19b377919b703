#include "fit/observedinfo.h"

#include <algorithm>
#include <cstddef>

namespace tabfit::fit {

void observed_information(const ObservedTable& t, Symmetric& info, std::vector<double>& s) {
  const int p = t.npar;
  const std::size_t np = static_cast<std::size_t>(p);
  info.p = p;
  info.a.assign(np * np, 0.0);
  s.assign(static_cast<std::size_t>(t.nj) * np, 0.0);
  std::vector<double> mu(static_cast<std::size_t>(t.nj), 0.0);
  for (int i = 0; i < t.nx; ++i) {
    if (t.filter[i] > 0) mu[static_cast<std::size_t>(t.filter[i] - 1)] += t.xfit[i];
  }
  std::vector<double> x(np);
  for (int i = 0; i < t.nx; ++i) {
    const int o = t.filter[i] - 1;
    if (o < 0 || !(mu[static_cast<std::size_t>(o)] > 0.0)) continue;
    const double m = t.xfit[i];
    for (int k = 0; k < p; ++k) {
      x[static_cast<std::size_t>(k)] = t.c[static_cast<std::size_t>(k) * t.ldc + i];
    }
    double* so = s.data() + static_cast<std::size_t>(o) * np;
    for (std::size_t k = 0; k < np; ++k) so[k] += m * x[k];
    // - (y_o / mu_o - 1) mu_c x_c x_c'
    const double w = (1.0 - t.obs[o] / mu[static_cast<std::size_t>(o)]) * m;
    if (w == 0.0) continue;
    for (std::size_t j = 0; j < np; ++j) {
      if (x[j] == 0.0) continue;
      const double wj = w * x[j];
      double* row = info.a.data() + j * np;
      for (std::size_t k = j; k < np; ++k) row[k] += wj * x[k];
    }
  }
  for (int o = 0; o < t.nj; ++o) {
    const double mo = mu[static_cast<std::size_t>(o)];
    if (!(mo > 0.0) || t.obs[o] == 0.0) continue;
    // (y_o / mu_o^2) s_o s_o'
    const double w = t.obs[o] / (mo * mo);
    const double* so = s.data() + static_cast<std::size_t>(o) * np;
    for (std::size_t j = 0; j < np; ++j) {
      if (so[j] == 0.0) continue;
      const double wj = w * so[j];
      double* row = info.a.data() + j * np;
      for (std::size_t k = j; k < np; ++k) row[k] += wj * so[k];
    }
  }
}

int observed_covariance(Symmetric& info, std::vector<double>& cov) {
  const int p = info.p;
  double largest = 0.0;
  for (int k = 0; k < p; ++k) largest = std::max(largest, info.at(k, k));
  std::vector<char> use(static_cast<std::size_t>(p));
  for (int k = 0; k < p; ++k) use[static_cast<std::size_t>(k)] = info.at(k, k) > kRankTol * largest;
  const std::vector<char> independent = cholesky_in_order(info, use);
  cov = cholesky_inverse(info, independent);
  int rank = 0;
  for (char c : independent) rank += c ? 1 : 0;
  return rank;
}

}  // namespace tabfit::fit
