// scorefit: fits checked against closed forms and independent computations
// (the inverse of C'WC, the score of the incomplete-table likelihood), singular
// designs, a parameter without a finite estimate, the trace records, the
// refusal of a bad filter and the bound on the number of passes.
#include "fit/scorefit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "driver/trace.h"
#include "io/record.h"
#include "support/capture.h"

namespace {

using tabfit::fit::kMaxScoreIterations;
using tabfit::fit::scorefit;
using tabfit::fit::ScoreWork;
using tabfit::testing::capture_stdout;

constexpr double kConv = 0.0010000000474974513;  // the default criterion

// One scoring problem in the job's storage (design 100 x 101, cov 100 x 100).
struct Problem {
  int nx = 0, nj = 0, npar = 0;
  std::vector<double> c = std::vector<double>(100 * 101, 0.0);
  std::vector<int> filter = std::vector<int>(100, 0);
  std::vector<double> obs = std::vector<double>(100, 0.0);
  std::vector<double> xfit = std::vector<double>(100, -1.0);
  std::vector<double> yfit = std::vector<double>(100, -1.0);
  std::vector<double> beta = std::vector<double>(100, 0.0);
  std::vector<double> cov = std::vector<double>(100 * 100, -1.0);
  int rank = -1;
  int ifault = 0;
  std::shared_ptr<ScoreWork> work = std::make_shared<ScoreWork>();

  // Rows of the design, one per complete cell; identity filter unless set.
  Problem(const std::vector<std::vector<double>>& rows, const std::vector<double>& counts) {
    nx = static_cast<int>(rows.size());
    npar = static_cast<int>(rows[0].size());
    nj = static_cast<int>(counts.size());
    for (int i = 0; i < nx; ++i)
      for (int k = 0; k < npar; ++k) c[k * 100 + i] = rows[i][k];
    for (int j = 0; j < nj; ++j) obs[j] = counts[j];
    for (int i = 0; i < nx; ++i) filter[i] = i + 1;
  }
  void fit(double conv = kConv, int iprint = 0) {
    tabfit::driver::IterationTrace trace(iprint);
    scorefit(c.data(), 100, nx, npar, filter.data(), nj, obs.data(), xfit.data(), yfit.data(),
             beta.data(), cov.data(), 100, rank, conv, ifault, iprint >= 1 ? &trace : nullptr,
             *work);
  }
  std::string fit_traced(double conv = kConv) {
    return capture_stdout([&] { fit(conv, 1); });
  }
  double C(int i, int k) const { return c[k * 100 + i]; }
  double Cov(int i, int k) const { return cov[k * 100 + i]; }
};

// A model of no parameters (a model statement of no columns): every fitted
// count is exp(0) = 1, the information matrix has order 0, and no stage may
// reach past its empty storage. A complete table of three cells, and two of
// them pooled into one observed cell (fitted 2).
TEST(Scorefit, NoParametersFitOnes) {
  for (bool pooled : {false, true}) {
    SCOPED_TRACE(pooled);
    Problem p({{}, {}, {}}, pooled ? std::vector<double>{3, 3} : std::vector<double>{1, 2, 3});
    if (pooled) p.filter = {1, 1, 2};
    p.filter.resize(100, 0);
    p.fit();
    EXPECT_EQ(p.ifault, 0);
    EXPECT_EQ(p.rank, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p.xfit[i], 1.0) << i;
    EXPECT_EQ(p.yfit[0], pooled ? 2.0 : 1.0);
  }
}

// The 2 x 3 table 10 20 30 / 40 25 15 under independence, effect-coded.
const std::vector<std::vector<double>> kIndep2x3 = {{1, 1, 1, 0},  {1, 1, 0, 1},  {1, 1, -1, -1},
                                                    {1, -1, 1, 0}, {1, -1, 0, 1}, {1, -1, -1, -1}};
const std::vector<double> kCounts2x3 = {10, 20, 30, 40, 25, 15};

// Inverse of a small symmetric positive definite matrix by Gauss-Jordan.
std::vector<double> invert(std::vector<double> a, int n) {
  std::vector<double> inv(n * n, 0.0);
  for (int i = 0; i < n; ++i) inv[i * n + i] = 1.0;
  for (int k = 0; k < n; ++k) {
    const double piv = a[k * n + k];
    for (int j = 0; j < n; ++j) {
      a[j * n + k] /= piv;
      inv[j * n + k] /= piv;
    }
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      const double f = a[k * n + i];
      for (int j = 0; j < n; ++j) {
        a[j * n + i] -= f * a[j * n + k];
        inv[j * n + i] -= f * inv[j * n + k];
      }
    }
  }
  return inv;
}

// C'WC for W = diag(w) over the complete cells.
std::vector<double> information(const Problem& p, const std::vector<double>& w) {
  std::vector<double> m(p.npar * p.npar, 0.0);
  for (int k = 0; k < p.npar; ++k)
    for (int l = 0; l < p.npar; ++l)
      for (int i = 0; i < p.nx; ++i) m[l * p.npar + k] += p.C(i, k) * w[i] * p.C(i, l);
  return m;
}

// The covariance matrix belongs to the information of the pass before the last
// update, which the final update moves by less than the criterion.
void expect_cov_is_inverse_information(const Problem& p, const std::vector<double>& w) {
  const std::vector<double> inv = invert(information(p, w), p.npar);
  for (int k = 0; k < p.npar; ++k)
    for (int l = 0; l < p.npar; ++l)
      EXPECT_NEAR(p.Cov(k, l), inv[l * p.npar + k], 1e-6 * std::fabs(inv[k * p.npar + k]))
          << k << "," << l;
}

// exp(C beta) with the sums taken in the order the fit takes them.
double fitted_of_beta(const Problem& p, int i) {
  double s = 0.0;
  for (int k = 0; k < p.npar; ++k) s = s + p.C(i, k) * p.beta[k];
  return std::exp(s);
}

// The trace block of one pass, as the report shows it.
std::string trace_block(int n, const double* bcur, int npar, const double* mu, int nx) {
  return capture_stdout([&] {
    tabfit::io::Formatted("(a,i3)").lit(" Scoring Iteration ").i(n);
    tabfit::io::Formatted("(10(f7.1,1x))").dbls(bcur, npar);
    tabfit::io::Formatted("(10(f7.1,1x))").dbls(mu, nx);
    tabfit::io::blank();
  });
}

TEST(Scorefit, SaturatedCompleteTableReproducesTheCounts) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
    std::vector<double> counts;
  };
  const Case cases[] = {
      {"2 x 2 effect coded",
       {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, 1, -1}, {1, -1, -1, 1}},
       {10, 20, 30, 45}},
      {"2 x 3 dummy coded",
       {{1, 0, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 0, 0, 1, 0, 0},
        {1, 1, 0, 0, 0, 0},
        {1, 1, 1, 0, 1, 0},
        {1, 1, 0, 1, 0, 1}},
       kCounts2x3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Problem p(c.rows, c.counts);
    p.fit();
    EXPECT_EQ(p.ifault, 0);
    EXPECT_TRUE(p.work->converged);
    EXPECT_EQ(p.rank, p.npar);
    for (int i = 0; i < p.nx; ++i) {
      EXPECT_NEAR(p.xfit[i], c.counts[i], 1e-8 * c.counts[i]) << i;
      EXPECT_EQ(p.yfit[i], p.xfit[i]) << i;
      EXPECT_EQ(p.xfit[i], fitted_of_beta(p, i)) << i;
    }
    expect_cov_is_inverse_information(p, c.counts);
  }
}

TEST(Scorefit, IndependenceIn2x3MatchesClosedFormAndStandardErrors) {
  Problem p(kIndep2x3, kCounts2x3);
  p.fit();
  ASSERT_EQ(p.ifault, 0);
  EXPECT_TRUE(p.work->converged);
  EXPECT_EQ(p.rank, 4);
  const double row[2] = {60, 80}, col[3] = {50, 45, 45};
  std::vector<double> expect(6);
  for (int r = 0; r < 2; ++r)
    for (int k = 0; k < 3; ++k) expect[r * 3 + k] = row[r] * col[k] / 140.0;
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(p.xfit[i], expect[i], 1e-7) << i;
    EXPECT_EQ(p.yfit[i], p.xfit[i]);
  }
  EXPECT_NEAR(p.xfit[0], 21.43, 0.005);
  EXPECT_NEAR(p.xfit[3], 28.57, 0.005);
  expect_cov_is_inverse_information(p, expect);
  // The standard errors the worked case prints: .085 .085 .118 .121.
  const double se[4] = {0.085, 0.085, 0.118, 0.121};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(std::sqrt(p.Cov(k, k)), se[k], 0.0005) << k;
  // The estimates of the worked case: 3.138 -.144 .070 -.035.
  const double b[4] = {3.138, -0.144, 0.070, -0.035};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.beta[k], b[k], 0.0005) << k;
}

TEST(Scorefit, TraceRecordsOfEachPass) {
  // Started at the exact estimates: the first pass computes a negligible
  // update, the second only traces. The two blocks are those of the worked
  // case's scoring trace.
  Problem p(kIndep2x3, kCounts2x3);
  const double lc[3] = {std::log(50.0), std::log(45.0), std::log(45.0)};
  const double m = (lc[0] + lc[1] + lc[2]) / 3.0;
  p.beta[0] = (std::log(60.0) + std::log(80.0)) / 2.0 + m - std::log(140.0);
  p.beta[1] = (std::log(60.0) - std::log(80.0)) / 2.0;
  p.beta[2] = lc[0] - m;
  p.beta[3] = lc[1] - m;
  const std::string out = p.fit_traced();
  const std::string block_tail =
      "    3.1     -.1      .1      .0\n"
      "   21.4    19.3    19.3    28.6    25.7    25.7\n"
      "\n";
  EXPECT_EQ(p.work->nscore, 2);
  EXPECT_EQ(out, " Scoring Iteration   1\n" + block_tail + " Scoring Iteration   2\n" + block_tail);

  Problem quiet(kIndep2x3, kCounts2x3);
  EXPECT_EQ(capture_stdout([&] { quiet.fit(kConv, 0); }), "");
}

TEST(Scorefit, EqualColumnsGiveRankOneLessAndNoFault) {
  std::vector<std::vector<double>> rows = kIndep2x3;
  for (auto& r : rows) r.push_back(r[1]);
  Problem p(rows, kCounts2x3);
  p.fit();
  EXPECT_EQ(p.ifault, 0);
  EXPECT_TRUE(p.work->converged);
  EXPECT_EQ(p.rank, 4);
  const double row[2] = {60, 80}, col[3] = {50, 45, 45};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p.xfit[i], row[i / 3] * col[i % 3] / 140.0, 1e-7) << i;
  // Started from 0, the two equal columns share their effect.
  EXPECT_NEAR(p.beta[1], p.beta[4], 1e-9);
  EXPECT_NEAR(p.beta[1] + p.beta[4], (std::log(60.0) - std::log(80.0)) / 2.0, 1e-7);
}

TEST(Scorefit, ParameterWithoutFiniteEstimateDropsOut) {
  // The last column marks one cell, whose count is 0: its parameter runs off
  // toward minus infinity until the cell's fitted count falls below the
  // relative tolerance; then the iteration converges with rank 3.
  Problem p({{1, 1, 1, 1}, {1, 1, -1, 0}, {1, -1, 1, 0}, {1, -1, -1, 0}}, {0, 5, 8, 12});
  p.fit();
  EXPECT_EQ(p.ifault, 0);
  EXPECT_TRUE(p.work->converged);
  EXPECT_LT(p.work->nscore, 200);
  EXPECT_EQ(p.rank, 3);
  EXPECT_LT(p.xfit[0], 1e-12);
  EXPECT_LT(p.beta[3], -25.0);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(p.xfit[i], p.obs[i], 1e-6 * p.obs[i]) << i;
}

TEST(Scorefit, IncompleteTableSatisfiesTheLikelihoodEquations) {
  // A 3 x 3 table under independence, observed with cells 1 and 2 and cells 5
  // and 6 merged, and an eighth observed cell that no complete cell falls
  // into (its count takes no part).
  const double r[3][2] = {{1, 0}, {0, 1}, {-1, -1}};
  std::vector<std::vector<double>> rows;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) rows.push_back({1, r[a][0], r[a][1], r[b][0], r[b][1]});
  Problem p(rows, {30, 12, 20, 41, 15, 22, 18, 17});
  const int filt[9] = {1, 1, 2, 3, 4, 4, 5, 6, 7};
  for (int i = 0; i < 9; ++i) p.filter[i] = filt[i];
  // A criterion far below the default, so that the score is near 0 at
  // rounding level rather than at the default's 1e-5 on the parameters.
  p.fit(1e-9);
  ASSERT_EQ(p.ifault, 0);
  EXPECT_TRUE(p.work->converged);
  EXPECT_EQ(p.rank, 5);

  std::vector<double> m(p.nj, 0.0);
  for (int i = 0; i < p.nx; ++i) {
    EXPECT_EQ(p.xfit[i], fitted_of_beta(p, i)) << i;
    m[p.filter[i] - 1] += p.xfit[i];
  }
  for (int j = 0; j < p.nj; ++j) EXPECT_NEAR(p.yfit[j], m[j], 1e-12 * (1 + m[j])) << j;
  EXPECT_EQ(p.yfit[7], 0.0);
  // Score of the Poisson likelihood of the observed cells:
  // u(k) = sum over complete cells of c(i,k) mu(i) (y(j) - m(j)) / m(j).
  for (int k = 0; k < p.npar; ++k) {
    double u = 0.0;
    for (int i = 0; i < p.nx; ++i) {
      const int j = p.filter[i] - 1;
      u += p.C(i, k) * p.xfit[i] * (p.obs[j] - m[j]) / m[j];
    }
    EXPECT_NEAR(u, 0.0, 1e-9) << k;
  }
  // The observed totals are matched over the cells that take part.
  double fitted = 0.0, observed = 0.0;
  for (int j = 0; j < 7; ++j) {
    fitted += m[j];
    observed += p.obs[j];
  }
  EXPECT_NEAR(fitted, observed, 1e-9);
}

TEST(Scorefit, FilterOutsideTheObservedTableIsRefusedUntouched) {
  struct Case {
    int cell, value;
  };
  for (Case c : {Case{0, 0}, Case{2, 7}, Case{5, -3}, Case{3, 100}}) {
    SCOPED_TRACE(::testing::Message() << "filter(" << c.cell + 1 << ") = " << c.value);
    Problem p(kIndep2x3, kCounts2x3);
    p.filter[c.cell] = c.value;
    p.beta[0] = 0.5;
    const std::string out = p.fit_traced();
    EXPECT_EQ(p.ifault, 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(p.xfit, std::vector<double>(100, -1.0));
    EXPECT_EQ(p.yfit, std::vector<double>(100, -1.0));
    EXPECT_EQ(p.cov, std::vector<double>(100 * 100, -1.0));
    EXPECT_EQ(p.beta[0], 0.5);
    EXPECT_EQ(p.rank, -1);
    EXPECT_EQ(p.work->nscore, 0);
  }
}

TEST(Scorefit, LargestTableAndSizesBeyondIt) {
  // 100 cells, 100 parameters: one parameter per cell, started near the
  // answer so that few passes are needed.
  std::vector<std::vector<double>> rows(100, std::vector<double>(100, 0.0));
  std::vector<double> counts(100);
  for (int i = 0; i < 100; ++i) {
    rows[i][i] = 1.0;
    counts[i] = 1.0 + i % 17;
  }
  Problem p(rows, counts);
  for (int k = 0; k < 100; ++k) p.beta[k] = std::log(counts[k]) + 0.25;
  p.fit();
  EXPECT_EQ(p.ifault, 0);
  EXPECT_TRUE(p.work->converged);
  EXPECT_EQ(p.rank, 100);
  for (int i = 0; i < 100; ++i) {
    EXPECT_NEAR(p.xfit[i], counts[i], 1e-8 * counts[i]) << i;
    EXPECT_NEAR(p.Cov(i, i), 1.0 / counts[i], 1e-6 / counts[i]) << i;
  }

  // Sizes beyond the limits are refused; so is the literal evaluation beyond
  // the base storage, and a leading dimension below the cells.
  for (int which = 0; which < 3; ++which) {
    Problem q(kIndep2x3, kCounts2x3);
    (which == 0   ? q.nx
     : which == 1 ? q.nj
                  : q.npar) = which == 2 ? tabfit::kMaxParams + 1 : tabfit::kMaxCells + 1;
    q.fit();
    EXPECT_EQ(q.ifault, 4) << which;
    EXPECT_EQ(q.xfit, std::vector<double>(100, -1.0));
  }
}

TEST(Scorefit, FailedInversionGivesThreeAndTheIterationEndsAtOnce) {
  // A NaN in the design makes the first information matrix NaN: its
  // decomposition fails in the first pass, which then makes no step. What is
  // returned belongs to the start; the covariance matrix is not a number.
  Problem p(kIndep2x3, kCounts2x3);
  p.c[2 * 100 + 4] = std::numeric_limits<double>::quiet_NaN();
  p.beta[0] = 0.5;
  p.fit();
  EXPECT_EQ(p.ifault, 3);
  EXPECT_EQ(p.work->nscore, 1);
  EXPECT_FALSE(p.work->converged);
  EXPECT_EQ(p.beta[0], 0.5);
  EXPECT_EQ(p.beta[1], 0.0);
  EXPECT_EQ(p.xfit[0], std::exp(0.5));
  EXPECT_TRUE(std::isnan(p.xfit[4]));
  for (int k = 0; k < p.npar; ++k) EXPECT_TRUE(std::isnan(p.Cov(k, k))) << k;

  // A code set before the call stays, and does not end the iteration.
  Problem q(kIndep2x3, kCounts2x3);
  q.ifault = 5;
  q.fit();
  EXPECT_EQ(q.ifault, 5);
  EXPECT_TRUE(q.work->converged);
  EXPECT_NEAR(q.xfit[0], 50.0 * 60.0 / 140.0, 1e-6);
}

TEST(Scorefit, IterationBoundEndsTheFitAtTheLastTracedValues) {
  // A negative criterion is never met: the fit ends at the bound, and what it
  // returns belongs to the last block of the trace.
  Problem p(kIndep2x3, kCounts2x3);
  const std::string out = p.fit_traced(-1.0);
  EXPECT_EQ(p.ifault, 0);
  EXPECT_FALSE(p.work->converged);
  EXPECT_EQ(p.work->nscore, kMaxScoreIterations);
  EXPECT_EQ(p.rank, 4);

  std::size_t blocks = 0;
  for (std::size_t at = out.find("Scoring Iteration"); at != std::string::npos;
       at = out.find("Scoring Iteration", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 999u);
  EXPECT_EQ(out.find("Iteration ***"), std::string::npos);
  EXPECT_NE(out.find(" Scoring Iteration 999\n"), std::string::npos);
  const std::string last = trace_block(999, p.beta.data(), p.npar, p.xfit.data(), p.nx);
  ASSERT_GE(out.size(), last.size());
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
  for (int i = 0; i < p.nx; ++i) {
    EXPECT_EQ(p.xfit[i], fitted_of_beta(p, i)) << i;
    EXPECT_EQ(p.yfit[i], p.xfit[i]) << i;
  }

  // A zero criterion asks for no change at all: it ends either way.
  Problem z(kIndep2x3, kCounts2x3);
  z.fit(0.0);
  EXPECT_EQ(z.ifault, 0);
  EXPECT_LE(z.work->nscore, kMaxScoreIterations);
  for (int i = 0; i < z.nx; ++i) EXPECT_EQ(z.xfit[i], fitted_of_beta(z, i)) << i;
}

}  // namespace
