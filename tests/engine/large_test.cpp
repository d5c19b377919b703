// Tables beyond a hundred cells and parameters, fitted by the engine and
// checked against closed forms: under independence every fitted count is the
// product of its one-way margins over n^(k-1); under the decomposable model
// A*B + B*C it is n(ab.) n(.bc) / n(.b.).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fitjob.h"
#include "engine/tablefit.h"
#include "support/capture.h"
#include "support/dummy_job.h"

namespace tabfit::engine {
namespace {

JobData job;  // static: the record is large
Work work;

void make_job(const std::vector<int>& levels, const std::vector<std::vector<int>>& terms) {
  testing::make_dummy_job(job, levels, terms);
  job.conv = 1e-6;
}

// The fitted table of A*B + B*C over la x lb x lc cells, in closed form:
// n(ab.) n(.bc) / n(.b.).
std::vector<double> ab_bc_fitted(int la, int lb, int lc) {
  auto cell = [&](int a, int b, int c) { return (a * lb + b) * lc + c; };
  std::vector<double> nab(la * lb, 0.0), nbc(lb * lc, 0.0), nb(lb, 0.0);
  for (int a = 0; a < la; ++a) {
    for (int b = 0; b < lb; ++b) {
      for (int c = 0; c < lc; ++c) {
        const double y = job.obs[cell(a, b, c)];
        nab[a * lb + b] += y;
        nbc[b * lc + c] += y;
        nb[b] += y;
      }
    }
  }
  std::vector<double> m(static_cast<std::size_t>(la * lb * lc));
  for (int a = 0; a < la; ++a) {
    for (int b = 0; b < lb; ++b) {
      for (int c = 0; c < lc; ++c) m[cell(a, b, c)] = nab[a * lb + b] * nbc[b * lc + c] / nb[b];
    }
  }
  return m;
}

FitResult fit_quietly() {
  FitResult r;
  testing::capture_stdout([&] { r = fitjob(main_problem(job), {}, work); });
  return r;
}

TEST(LargeTables, IndependenceOfTwelveBinaryFactors) {
  const std::vector<int> levels(12, 2);
  std::vector<std::vector<int>> terms;
  for (int f = 0; f < 12; ++f) terms.push_back({f});
  make_job(levels, terms);
  ASSERT_EQ(job.nx, 4096);
  const FitResult r = fit_quietly();
  ASSERT_EQ(r.fault, 0);
  EXPECT_EQ(r.rank, 13);
  EXPECT_EQ(r.df, 4096 - 13);
  double n = 0.0;
  std::vector<std::vector<double>> margin(12, std::vector<double>(2, 0.0));
  for (int i = 0; i < 4096; ++i) {
    n += job.obs[i];
    for (int f = 0; f < 12; ++f) margin[f][(i >> (11 - f)) & 1] += job.obs[i];
  }
  double worst = 0.0;
  for (int i = 0; i < 4096; ++i) {
    double m = n;
    for (int f = 0; f < 12; ++f) m *= margin[f][(i >> (11 - f)) & 1] / n;
    worst = std::max(worst, std::fabs(r.xfit[i] - m) / m);
  }
  EXPECT_LT(worst, 1e-6);
}

TEST(LargeTables, DecomposableModelOfThreeFactors) {
  const int la = 12, lb = 10, lc = 8;
  make_job({la, lb, lc}, {{0}, {1}, {2}, {0, 1}, {1, 2}});
  ASSERT_EQ(job.nx, 960);
  ASSERT_EQ(job.npar, 1 + 11 + 9 + 7 + 99 + 63);
  const FitResult r = fit_quietly();
  ASSERT_EQ(r.fault, 0);
  EXPECT_EQ(r.rank, job.npar);
  const std::vector<double> m = ab_bc_fitted(la, lb, lc);
  double worst = 0.0, gsq = 0.0;
  for (int i = 0; i < job.nx; ++i) {
    const double y = job.obs[i];
    worst = std::max(worst, std::fabs(r.xfit[i] - m[i]) / m[i]);
    gsq += 2.0 * y * std::log(y / m[i]);
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_NEAR(r.gsq, gsq, 1e-6 * gsq);
  EXPECT_EQ(r.df, 960 - job.npar);
}

// The route a job script's large fit takes: straight to the maximum on its
// dense design, to the closed form and the hybrid method's maximum; and the
// jobs that keep the hybrid method.
TEST(LargeTables, StraightToTheMaximumOnTheScriptsDesign) {
  const int la = 12, lb = 10, lc = 8;
  make_job({la, lb, lc}, {{0}, {1}, {2}, {0, 1}, {1, 2}});
  ASSERT_TRUE(goes_straight(job));
  const std::vector<char> all(static_cast<std::size_t>(job.npar), 1);
  const FitResult s = fit_job_straight(job, all, 3);
  ASSERT_EQ(s.fault, 0);
  EXPECT_TRUE(s.converged);
  EXPECT_FALSE(s.em_run);
  EXPECT_EQ(s.rank, job.npar);
  EXPECT_EQ(s.df, 960 - job.npar);
  const std::vector<double> m = ab_bc_fitted(la, lb, lc);
  double worst = 0.0;
  for (int i = 0; i < job.nx; ++i) worst = std::max(worst, std::fabs(s.xfit[i] - m[i]) / m[i]);
  EXPECT_LT(worst, 1e-10);
  const FitResult h = fit_quietly();
  EXPECT_NEAR(s.gsq, h.gsq, 1e-6 * h.gsq);

  // what keeps the hybrid method: another method asked for, an incomplete table,
  // and every job within 100 cells and parameters
  job.method = 2;
  EXPECT_FALSE(goes_straight(job));
  job.method = 1;
  job.filter[5] = 1;
  EXPECT_FALSE(goes_straight(job));
  make_job({4, 5, 5}, {{0}, {1}, {2}});
  EXPECT_FALSE(goes_straight(job));
}

}  // namespace
}  // namespace tabfit::engine
