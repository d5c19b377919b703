// The fit straight to the maximum: closed forms at sizes beyond the hybrid
// method's (independence and a decomposable model: fitted counts are
// products of margins over margins; independence with an offset of a
// product exposure, which the parameters absorb), the same bits from the dense and the
// sparse design and whatever the threads, and the tables with no maximum.
#include "fit/directfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/rank.h"

namespace tabfit::fit {
namespace {

// The cells of a table of the given levels, the last factor fastest.
std::vector<std::vector<int>> cells_of(const std::vector<int>& levels) {
  std::vector<std::vector<int>> cells{{}};
  for (int n : levels) {
    std::vector<std::vector<int>> next;
    for (const auto& c : cells) {
      for (int l = 0; l < n; ++l) {
        next.push_back(c);
        next.back().push_back(l);
      }
    }
    cells = next;
  }
  return cells;
}

// Dummy coding of the terms (lists of factors), the first level the reference.
SparseDesign dummy_design(const std::vector<int>& levels,
                          const std::vector<std::vector<int>>& terms) {
  int columns = 1;
  std::vector<int> first;
  for (const auto& t : terms) {
    first.push_back(columns);
    int n = 1;
    for (int f : t) n *= levels[f] - 1;
    columns += n;
  }
  SparseDesign x(columns);
  for (const auto& cell : cells_of(levels)) {
    x.add(0, 1);
    for (std::size_t t = 0; t < terms.size(); ++t) {
      int at = 0;
      bool on = true;
      for (int f : terms[t]) {
        on = on && cell[f] > 0;
        at = at * (levels[f] - 1) + (cell[f] - 1);
      }
      if (on) x.add(first[t] + at, 1);
    }
    x.end_row();
  }
  return x;
}

// Counts that no log-linear model of few terms fits exactly.
std::vector<double> counts_of(const std::vector<int>& levels) {
  std::vector<double> y;
  unsigned s = 12345;
  const std::size_t n = cells_of(levels).size();
  for (std::size_t i = 0; i < n; ++i) {
    s = s * 1103515245u + 12345u;
    y.push_back(static_cast<double>((s >> 16) % 40));
  }
  return y;
}

std::vector<char> all(int p) { return std::vector<char>(static_cast<std::size_t>(p), 1); }

TEST(DirectFit, IndependenceIsRowTimesColumnOverTotal) {
  const std::vector<int> levels = {60, 70};  // 4200 cells, 129 parameters
  const SparseDesign x = dummy_design(levels, {{0}, {1}});
  const std::vector<double> y = counts_of(levels);
  const DirectFit f = direct_fit(x, y.data(), all(x.columns()), nullptr, DirectSettings{});
  ASSERT_EQ(f.fault, 0);
  EXPECT_TRUE(f.converged);
  EXPECT_EQ(f.rank, 1 + 59 + 69);
  std::vector<double> row(60, 0.0), col(70, 0.0);
  double total = 0.0;
  for (int a = 0; a < 60; ++a) {
    for (int b = 0; b < 70; ++b) {
      row[a] += y[a * 70 + b];
      col[b] += y[a * 70 + b];
      total += y[a * 70 + b];
    }
  }
  double g2 = 0.0;
  for (int a = 0; a < 60; ++a) {
    for (int b = 0; b < 70; ++b) {
      const double e = row[a] * col[b] / total, o = y[a * 70 + b];
      EXPECT_NEAR(f.mu[a * 70 + b], e, 1e-9 * e);
      g2 += o > 0 ? 2 * o * std::log(o / e) : 0.0;
    }
  }
  EXPECT_NEAR(f.deviance, g2, 1e-9 * g2);
}

// An offset log E of a product exposure, E(a, b) = e(a) f(b), under
// independence: mu = E a(a) b(b) meets the margins as before, so the fitted
// counts are row x column / total still, and the offset is absorbed by the
// parameters, the constant by log e(1) f(1), A's by log e(a) / e(1) and B's
// by log f(b) / f(1). From the counts and from a start alike.
TEST(DirectFit, ProductExposureShiftsTheParametersAlone) {
  const int ra = 5, rb = 7;
  const SparseDesign x = dummy_design({ra, rb}, {{0}, {1}});
  const std::vector<double> y = counts_of({ra, rb});
  std::vector<double> e(ra), f(rb), offset;
  for (int a = 0; a < ra; ++a) e[a] = 0.25 + 1.7 * a * a;
  for (int b = 0; b < rb; ++b) f[b] = 300.0 / (b + 2);
  for (int a = 0; a < ra; ++a) {
    for (int b = 0; b < rb; ++b) offset.push_back(std::log(e[a] * f[b]));
  }
  std::vector<double> row(ra, 0.0), col(rb, 0.0);
  double total = 0.0;
  for (int a = 0; a < ra; ++a) {
    for (int b = 0; b < rb; ++b) {
      row[a] += y[a * rb + b];
      col[b] += y[a * rb + b];
      total += y[a * rb + b];
    }
  }
  std::vector<double> beta = {std::log(row[0] * col[0] / total) - std::log(e[0] * f[0])};
  for (int a = 1; a < ra; ++a) beta.push_back(std::log(row[a] / row[0]) - std::log(e[a] / e[0]));
  for (int b = 1; b < rb; ++b) beta.push_back(std::log(col[b] / col[0]) - std::log(f[b] / f[0]));
  const DirectFit plain = direct_fit(x, y.data(), all(x.columns()), nullptr, DirectSettings{});
  const std::vector<double> zero(static_cast<std::size_t>(x.columns()), 0.0);
  for (const double* start :
       {static_cast<const double*>(nullptr), zero.data(), plain.beta.data()}) {
    const DirectFit fit =
        direct_fit(x, y.data(), all(x.columns()), start, DirectSettings{}, offset.data());
    ASSERT_EQ(fit.fault, 0);
    EXPECT_TRUE(fit.converged);
    for (int a = 0; a < ra; ++a) {
      for (int b = 0; b < rb; ++b) {
        const double m = row[a] * col[b] / total;
        EXPECT_NEAR(fit.mu[a * rb + b], m, 1e-10 * m) << a << "," << b;
      }
    }
    for (int k = 0; k < x.columns(); ++k) EXPECT_NEAR(fit.beta[k], beta[k], 1e-10) << k;
    EXPECT_NEAR(fit.deviance, plain.deviance, 1e-10 * plain.deviance);
  }
}

TEST(DirectFit, ConditionalIndependenceIsMarginsOverMargins) {
  // A*B + A*C: m(a, b, c) = n(a, b, .) n(a, ., c) / n(a, ., .)
  const std::vector<int> levels = {8, 25, 40};  // 8000 cells
  const SparseDesign x = dummy_design(levels, {{0}, {1}, {2}, {0, 1}, {0, 2}});
  const std::vector<double> y = counts_of(levels);
  const DirectFit f = direct_fit(x, y.data(), all(x.columns()), nullptr, DirectSettings{});
  ASSERT_EQ(f.fault, 0);
  std::vector<double> ab(8 * 25, 0.0), ac(8 * 40, 0.0), a(8, 0.0);
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 25; ++j) {
      for (int k = 0; k < 40; ++k) {
        const double v = y[(i * 25 + j) * 40 + k];
        ab[i * 25 + j] += v;
        ac[i * 40 + k] += v;
        a[i] += v;
      }
    }
  }
  double worst = 0.0;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 25; ++j) {
      for (int k = 0; k < 40; ++k) {
        const double e = ab[i * 25 + j] * ac[i * 40 + k] / a[i];
        worst = std::max(worst, std::fabs(f.mu[(i * 25 + j) * 40 + k] - e) / std::max(e, 1.0));
      }
    }
  }
  EXPECT_LT(worst, 1e-9);
}

TEST(DirectFit, DenseAndSparseDesignsAndAnyThreadsGiveTheSameBits) {
  // 12 x 16 x 60 cells: more than one block of cells
  const std::vector<int> levels = {12, 16, 60};
  const SparseDesign x = dummy_design(levels, {{0}, {1}, {2}, {0, 1}});
  const std::vector<double> y = counts_of(levels);
  std::vector<double> dense(x.rows() * static_cast<std::size_t>(x.columns()), 0.0);
  for (std::size_t i = 0; i < x.rows(); ++i) {
    const std::vector<double> r = x.dense_row(i);
    for (int k = 0; k < x.columns(); ++k) dense[static_cast<std::size_t>(k) * x.rows() + i] = r[k];
  }
  const DenseDesign xd(dense.data(), x.rows(), x.columns(), x.rows());
  DirectSettings one;
  const DirectFit base = direct_fit(x, y.data(), all(x.columns()), nullptr, one);
  ASSERT_EQ(base.fault, 0);
  const auto same = [&base](const DirectFit& f, const char* what) {
    EXPECT_EQ(f.iterations, base.iterations) << what;
    EXPECT_EQ(f.beta, base.beta) << what;
    EXPECT_EQ(f.mu, base.mu) << what;
    EXPECT_EQ(std::memcmp(f.cov.data(), base.cov.data(), f.cov.size() * sizeof(double)), 0) << what;
  };
  same(direct_fit(xd, y.data(), all(x.columns()), nullptr, one), "dense");
  for (int threads : {2, 7}) {
    DirectSettings s;
    s.threads = threads;
    same(direct_fit(x, y.data(), all(x.columns()), nullptr, s), "threads");
  }
}

TEST(DirectFit, DependentColumnsAreFixedAtZero) {
  // B's reference level as a column of its own, left dependent by the rank decision
  const std::vector<int> levels = {3, 4};
  const SparseDesign base = dummy_design(levels, {{0}, {1}});
  SparseDesign x(base.columns() + 1);
  for (std::size_t i = 0; i < base.rows(); ++i) {
    const std::vector<double> r = base.dense_row(i);
    for (int k = 0; k < base.columns(); ++k) x.add(k, r[k]);
    x.add(base.columns(), i % 4 == 0 ? 1 : 0);
    x.end_row();
  }
  std::vector<char> independent = all(x.columns());
  for (int k : dependent_columns(x)) independent[static_cast<std::size_t>(k)] = 0;
  EXPECT_EQ(independent.back(), 0);
  const std::vector<double> y = counts_of(levels);
  const DirectFit f = direct_fit(x, y.data(), independent, nullptr, DirectSettings{});
  const DirectFit g = direct_fit(base, y.data(), all(base.columns()), nullptr, DirectSettings{});
  ASSERT_EQ(f.fault, 0);
  EXPECT_EQ(f.rank, base.columns());
  EXPECT_EQ(f.beta.back(), 0.0);
  EXPECT_TRUE(std::isnan(f.cov.back()));
  for (std::size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(f.mu[i], g.mu[i], 1e-9 * g.mu[i]);
}

TEST(DirectFit, TablesWithoutAMaximum) {
  const std::vector<int> levels = {2, 3};
  const SparseDesign x = dummy_design(levels, {{0}, {1}});
  // every count zero: every fitted count goes to zero, the information with it
  const std::vector<double> zeros(6, 0.0);
  EXPECT_EQ(direct_fit(x, zeros.data(), all(4), nullptr, DirectSettings{}).fault, 3);
  // a count that is not finite
  std::vector<double> y = counts_of(levels);
  y[2] = INFINITY;
  EXPECT_EQ(direct_fit(x, y.data(), all(4), nullptr, DirectSettings{}).fault, 3);
}

}  // namespace
}  // namespace tabfit::fit
