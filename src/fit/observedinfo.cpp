/*
 * Adds up an information matrix one observed cell at a time, then turns it into a covariance. The
 * first function groups the complete cells by observed cell, so that each group's total is known
 * before its members are weighted. The second runs on that result, overwrites it and returns the
 * rank.
 */
#include "fit/observedinfo.h"

#include <algorithm>
#include <cstddef>

namespace tabfit::fit {

void observed_information(const ObservedTable& t, Symmetric& info, std::vector<double>& s) {
  const int p = t.npar;
  const std::size_t np = static_cast<std::size_t>(p);
  info.p = p;
  info.a.assign(np * np, 0.0);
  s.assign(np, 0.0);
  // the complete cells of each observed cell, in order (a count sort)
  std::vector<std::size_t> first(static_cast<std::size_t>(t.nj) + 1, 0);
  // With nj = 2 and filter 2, 0, 1, 2 the counts in first are 0, 1, 2, their running sums 0, 1, 3,
  // and cells becomes 2, 0, 3.
  for (int i = 0; i < t.nx; ++i) {
    if (t.filter[i] > 0) ++first[static_cast<std::size_t>(t.filter[i])];
  }
  for (std::size_t o = 0; o < static_cast<std::size_t>(t.nj); ++o) first[o + 1] += first[o];
  std::vector<int> cells(first.back());
  {
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (int i = 0; i < t.nx; ++i) {
      if (t.filter[i] > 0) cells[next[static_cast<std::size_t>(t.filter[i] - 1)]++] = i;
    }
  }
  // row j of the upper triangle plus w x_j x (from column j on)
  const auto add = [&info, np](const double* x, double w) {
    for (std::size_t j = 0; j < np; ++j) {
      if (x[j] == 0.0) continue;
      const double wj = w * x[j];
      double* row = info.a.data() + j * np;
      for (std::size_t k = j; k < np; ++k) row[k] += wj * x[k];
    }
  };
  std::vector<double> x(np);
  for (std::size_t o = 0; o < static_cast<std::size_t>(t.nj); ++o) {
    double mo = 0.0;
    for (std::size_t r = first[o]; r < first[o + 1]; ++r) mo += t.xfit[cells[r]];
    // Keeps the divisions by mo defined; written negated, the test skips a NaN sum too.
    if (!(mo > 0.0)) continue;
    std::fill(s.begin(), s.end(), 0.0);
    // - (y_o / mu_o - 1) mu_c x_c x_c' of each of its cells, and s_o
    const double ratio = 1.0 - t.obs[o] / mo;
    for (std::size_t r = first[o]; r < first[o + 1]; ++r) {
      const int i = cells[r];
      const double m = t.xfit[i];
      for (std::size_t k = 0; k < np; ++k) {
        // The design lies by columns, so the cell's row is gathered into x for add to read
        // contiguously.
        x[k] = t.c[k * static_cast<std::size_t>(t.ldc) + static_cast<std::size_t>(i)];
        s[k] += m * x[k];
      }
      if (ratio * m != 0.0) add(x.data(), ratio * m);
    }
    // (y_o / mu_o^2) s_o s_o'
    if (t.obs[o] != 0.0) add(s.data(), t.obs[o] / (mo * mo));
  }
}

int observed_covariance(Symmetric& info, std::vector<double>& cov) {
  const int p = info.p;
  double largest = 0.0;
  for (int k = 0; k < p; ++k) largest = std::max(largest, info.at(k, k));
  std::vector<char> use(static_cast<std::size_t>(p));
  // Strict, so when no diagonal is above 0 every column is left out.
  for (int k = 0; k < p; ++k) use[static_cast<std::size_t>(k)] = info.at(k, k) > kRankTol * largest;
  const std::vector<char> independent = cholesky_in_order(info, use);
  cov = cholesky_inverse(info, independent);
  int rank = 0;
  for (char c : independent) rank += c ? 1 : 0;
  return rank;
}

}  // namespace tabfit::fit
