#include "core/rank.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/blocks.h"

namespace tabfit {

void cross_products(const Design& x, const double* w, const double* r, int threads, Symmetric& s,
                    std::vector<double>* xr) {
  const int p = x.columns();
  const std::size_t n = static_cast<std::size_t>(p);
  // each block's sums in the packed upper triangle, row j's elements (j, j..p-1)
  // one after another: row j starts at offset[j] + j, so that its element k is at
  // offset[j] + k (half the storage of the square, and the rows close together)
  std::vector<std::size_t> offset(n);
  for (std::size_t j = 0, at = 0; j < n; ++j) {
    offset[j] = at - j;
    at += n - j;
  }
  const std::size_t packed = n * (n + 1) / 2;
  const std::size_t part = packed + n;
  const Blocks blocks = make_blocks(x.rows(), part);
  std::vector<std::vector<double>> partial(blocks.count);
  for_blocks(blocks, threads, [&](std::size_t b) {
    std::vector<double>& sum = partial[b];
    sum.assign(part, 0.0);
    double* a = sum.data();
    double* v = sum.data() + packed;
    const std::size_t width = static_cast<std::size_t>(x.widest_row());
    std::vector<int> col(width);
    std::vector<double> val(width);
    for (std::size_t i = blocks.first(b); i < blocks.last(b); ++i) {
      const int m = x.row(i, col.data(), val.data());
      const double wi = w != nullptr ? w[i] : 1.0;
      bool ones = true;
      for (int j = 0; j < m; ++j) ones = ones && val[j] == 1.0;
      for (int j = 0; j < m; ++j) {
        double* row = a + offset[static_cast<std::size_t>(col[j])];
        if (ones) {  // a row of dummy codes: the weight itself, the same sums
          for (int k = j; k < m; ++k) row[col[k]] += wi;
        } else {
          const double wv = wi * val[j];
          for (int k = j; k < m; ++k) row[col[k]] += wv * val[k];
        }
        if (r != nullptr) v[col[j]] += val[j] * r[i];
      }
    }
  });
  std::vector<double> total(part, 0.0);
  for (const std::vector<double>& sum : partial) {
    for (std::size_t e = 0; e < part; ++e) total[e] += sum[e];
  }
  s.p = p;
  s.a.assign(n * n, 0.0);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = j; k < n; ++k) s.a[j * n + k] = total[offset[j] + k];
  }
  if (xr != nullptr) xr->assign(total.begin() + static_cast<std::ptrdiff_t>(packed), total.end());
}

std::vector<char> cholesky_in_order(Symmetric& s, const std::vector<char>& use, int threads) {
  const int p = s.p;
  std::vector<char> independent(static_cast<std::size_t>(p), 0);
  std::vector<double> diagonal(static_cast<std::size_t>(p));
  for (int k = 0; k < p; ++k) diagonal[k] = s.at(k, k);
  // row k of R subtracted from row i, from column i on
  const auto subtract = [&s, p](int k, int i) {
    const double* rk = s.row(k);
    const double f = rk[i];
    if (f == 0.0) return;
    double* ri = &s.at(i, 0);
    for (int j = i; j < p; ++j) ri[j] -= f * rk[j];
  };
  // Panels of kPanel pivots: within a panel the pivots are taken in turn and
  // update the panel's rows; then every later row takes the panel's updates in
  // pivot order, the rows shared among the threads. Each element sees the same
  // subtractions in the same order as when the pivots are taken one by one.
  constexpr int kPanel = 64;
  for (int k0 = 0; k0 < p; k0 += kPanel) {
    const int k1 = std::min(p, k0 + kPanel);
    for (int k = k0; k < k1; ++k) {
      const double d = s.at(k, k);
      const bool wanted = use.empty() || use[static_cast<std::size_t>(k)] != 0;
      // NaN pivots fail the test too
      if (!wanted || !(diagonal[k] > 0.0) || !(d > kRankTol * diagonal[k]) || std::isinf(d)) {
        for (int i = 0; i < k; ++i) s.at(i, k) = 0.0;
        for (int j = k; j < p; ++j) s.at(k, j) = 0.0;
        continue;
      }
      independent[k] = 1;
      const double root = std::sqrt(d);
      double* rk = &s.at(k, 0);
      rk[k] = root;
      for (int j = k + 1; j < p; ++j) rk[j] /= root;
      for (int i = k + 1; i < k1; ++i) subtract(k, i);
    }
    const int rows = p - k1;
    if (rows <= 0) continue;
    const int use_threads = static_cast<double>(rows) * rows * (k1 - k0) > 1e6 ? threads : 1;
    for_each_index(static_cast<std::size_t>(rows), use_threads, [&](std::size_t r) {
      const int i = k1 + static_cast<int>(r);
      for (int k = k0; k < k1; ++k) subtract(k, i);
    });
  }
  return independent;
}

void cholesky_solve(const Symmetric& r, const std::vector<char>& independent, double* b) {
  const int p = r.p;
  for (int k = 0; k < p; ++k) {  // R'z = b
    if (!independent[k]) {
      b[k] = 0.0;
      continue;
    }
    double sum = b[k];
    for (int i = 0; i < k; ++i) sum -= r.at(i, k) * b[i];
    b[k] = sum / r.at(k, k);
  }
  for (int k = p - 1; k >= 0; --k) {  // R x = z
    if (!independent[k]) continue;
    double sum = b[k];
    const double* rk = r.row(k);
    for (int j = k + 1; j < p; ++j) sum -= rk[j] * b[j];
    b[k] = sum / rk[k];
  }
}

std::vector<double> cholesky_inverse(const Symmetric& r, const std::vector<char>& independent,
                                     int threads) {
  const int p = r.p;
  const std::size_t n = static_cast<std::size_t>(p);
  const int use_threads = static_cast<double>(p) * p * p > 1e7 ? threads : 1;
  // T = R^-1 over the independent columns, by columns, each on its own
  std::vector<double> t(n * n, 0.0);
  for_each_index(n, use_threads, [&](std::size_t jj) {
    const int j = static_cast<int>(jj);
    if (!independent[jj]) return;
    double* tj = &t[static_cast<std::size_t>(j) * n];
    tj[j] = 1.0 / r.at(j, j);
    for (int i = j - 1; i >= 0; --i) {
      if (!independent[i]) continue;
      const double* ri = r.row(i);
      double sum = 0.0;
      for (int k = i + 1; k <= j; ++k) sum += ri[k] * tj[k];
      tj[i] = -sum / ri[i];
    }
  });
  // A^-1 = T T': (a, b) = sum over k >= max(a, b) of T(a, k) T(b, k), k in
  // increasing order; each column b of the lower triangle on its own
  std::vector<double> inv(n * n, 0.0);
  for_each_index(n, use_threads, [&](std::size_t bb) {
    const int b = static_cast<int>(bb);
    double* col = &inv[bb * n];
    for (int k = b; k < p; ++k) {
      const double* tk = &t[static_cast<std::size_t>(k) * n];
      const double f = tk[b];
      if (f == 0.0) continue;
      for (int a = b; a <= k; ++a) col[a] += tk[a] * f;
    }
  });
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int b = 0; b < p; ++b) {
    for (int a = b; a < p; ++a) {
      double& lower = inv[static_cast<std::size_t>(b) * n + static_cast<std::size_t>(a)];
      if (!independent[a] || !independent[b]) lower = nan;
      inv[static_cast<std::size_t>(a) * n + static_cast<std::size_t>(b)] = lower;
    }
  }
  return inv;
}

std::vector<int> dependent_columns(const Design& x, int threads) {
  Symmetric s;
  cross_products(x, nullptr, nullptr, threads, s);
  const std::vector<char> independent = cholesky_in_order(s, {}, threads);
  std::vector<int> dependent;
  for (int k = 0; k < x.columns(); ++k) {
    if (!independent[static_cast<std::size_t>(k)]) dependent.push_back(k);
  }
  return dependent;
}

int column_rank(const Design& x, int threads) {
  return x.columns() - static_cast<int>(dependent_columns(x, threads).size());
}

}  // namespace tabfit
