// The one rank decision: which columns are combinations of the ones before
// them, with and without weights; and the Cholesky factor's solve and
// inverse against closed forms.
#include "core/rank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tabfit {
namespace {

using Rows = std::vector<std::vector<double>>;

SparseDesign d(const Rows& rows) { return SparseDesign::from_rows(rows); }

// The 2 x 3 table, b fastest: constant, A's dummy, B's two dummies.
const Rows kMain = {{1, 0, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1},
                    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 0, 1}};

Rows with_column(Rows rows, double (*value)(const std::vector<double>&)) {
  for (auto& r : rows) r.push_back(value(r));
  return rows;
}

TEST(Rank, DependentColumnsInColumnOrder) {
  const struct {
    const char* what;
    Rows rows;
    std::vector<int> dependent;
  } cases[] = {
      {"full rank", kMain, {}},
      {"a column of zeros",
       with_column(kMain, [](const std::vector<double>&) { return 0.0; }),
       {4}},
      {"a copy",
       with_column(kMain, [](const std::vector<double>& r) -> double { return r[2]; }),
       {4}},
      {"a combination",
       with_column(
           kMain,
           [](const std::vector<double>& r) -> double { return r[0] - 3 * r[1] + 2 * r[3]; }),
       {4}},
      {"B's reference level, dependent on the constant and B's others",
       with_column(kMain, [](const std::vector<double>& r) -> double { return 1 - r[2] - r[3]; }),
       {4}},
      {"an interaction cell, independent",
       with_column(kMain, [](const std::vector<double>& r) -> double { return r[1] * r[2]; }),
       {}},
      // large values: the decision is relative to each column's length
      {"a scaled combination",
       with_column(kMain,
                   [](const std::vector<double>& r) -> double { return 999983 * (r[1] + r[2]); }),
       {4}},
      // once the rows are spanned nothing more is independent
      {"more columns than rows", {{1, 0, 1}, {1, 1, 0}}, {2}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dependent_columns(d(c.rows)), c.dependent) << c.what;
    EXPECT_EQ(column_rank(d(c.rows)), static_cast<int>(c.rows[0].size() - c.dependent.size()))
        << c.what;
  }
}

TEST(Rank, WeightsThatLeaveOutACellChangeTheRank) {
  // the interaction cell (2, 2) spans a column of its own only while that cell weighs
  const SparseDesign x =
      d(with_column(kMain, [](const std::vector<double>& r) -> double { return r[1] * r[2]; }));
  const std::vector<double> w = {1, 2, 3, 4, 0, 6};
  Symmetric s;
  cross_products(x, w.data(), nullptr, 1, s);
  const std::vector<char> independent = cholesky_in_order(s);
  EXPECT_EQ(independent, (std::vector<char>{1, 1, 1, 1, 0}));
}

TEST(Rank, SolveAndInverseOfACrossProductMatrix) {
  // X'X of kMain with a column of zeros after it; the zero column is skipped
  const SparseDesign x = d(with_column(kMain, [](const std::vector<double>&) { return 0.0; }));
  Symmetric s;
  std::vector<double> xr;
  const std::vector<double> r = {1, 2, 3, 4, 5, 6};
  cross_products(x, nullptr, r.data(), 1, s, &xr);
  EXPECT_EQ(xr, (std::vector<double>{21, 15, 7, 9, 0}));
  const std::vector<char> independent = cholesky_in_order(s);
  // least squares of r on the main effects: r = 1 + 3 A + B(1) + 2 B(2), exactly
  std::vector<double> b = xr;
  cholesky_solve(s, independent, b.data());
  const double expected[] = {1, 3, 1, 2, 0};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(b[k], expected[k], 1e-12) << k;
  // (X'X)^-1 of a balanced 2 x 3 design, in closed form: the A column's variance is
  // 1 / 3 + 1 / 3 = 2 / 3, the B dummies' 1 / 2 + 1 / 2 = 1 with covariance 1 / 2
  const std::vector<double> inv = cholesky_inverse(s, independent);
  EXPECT_NEAR(inv[1 * 5 + 1], 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(inv[2 * 5 + 2], 1.0, 1e-12);
  EXPECT_NEAR(inv[3 * 5 + 2], 0.5, 1e-12);
  EXPECT_NEAR(inv[2 * 5 + 3], 0.5, 1e-12);
  EXPECT_NEAR(inv[2 * 5 + 1], 0.0, 1e-12);
  EXPECT_TRUE(std::isnan(inv[4 * 5 + 4]));
  EXPECT_TRUE(std::isnan(inv[0 * 5 + 4]));
}

}  // namespace
}  // namespace tabfit
