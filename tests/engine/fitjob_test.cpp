// The fit of a job as one value: fitted tables and statistics against the
// closed form of the independence model, the steps that run for each method
// and after a fault, and a problem that no fit alters.
#include "engine/fitjob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "support/capture.h"
#include "support/sizes.h"

namespace tabfit::engine {
namespace {

JobData job;  // static: the record is large
Work work;

// A 2 x 3 table, cells by rows, under independence with dummy coding
// (constant, first row, first and second column).
const double kDesign[6][4] = {{1, 1, 1, 0}, {1, 1, 0, 1}, {1, 1, 0, 0},
                              {1, 0, 1, 0}, {1, 0, 0, 1}, {1, 0, 0, 0}};

void make_job(const std::vector<double>& counts) {
  set_defaults(job);
  job.nx = job.nj = job.nrow = 6;
  job.npar = 4;
  job.istat = 7;
  for (int i = 1; i <= 6; ++i) {
    for (int k = 1; k <= 4; ++k) job.design(i, k) = kDesign[i - 1][k - 1];
    job.filter[i - 1] = i;
    job.obs[i - 1] = counts[i - 1];
  }
}

FitResult fit_quietly(const Problem& p, const Start& start = {}) {
  FitResult r;
  testing::capture_stdout([&] { r = fitjob(p, start, work); });
  return r;
}

// Row totals 30 and 70, column totals 20, 30, 50: m(ij) = r(i) c(j) / 100.
TEST(FitJob, IndependenceMatchesItsClosedForm) {
  const std::vector<double> counts = {10, 5, 15, 10, 25, 35};
  const double rows[2] = {30, 70}, cols[3] = {20, 30, 50};
  make_job(counts);
  for (int method : {1, 2, 3}) {
    SCOPED_TRACE(method);
    job.method = method;
    job.maxem = method == 3 ? kEmIterations : 0;
    job.conv = 1e-8;
    const FitResult r = fit_quietly(main_problem(job));
    ASSERT_EQ(r.fault, 0);
    EXPECT_EQ(r.em_run, method != 2);
    EXPECT_TRUE(r.scored);
    EXPECT_TRUE(r.converged);
    ASSERT_EQ(r.xfit.size(), 6u);
    ASSERT_EQ(r.yfit.size(), 6u);
    ASSERT_EQ(r.beta.size(), 4u);
    ASSERT_EQ(r.cov.size(), 16u);
    double gsq = 0.0, xsq = 0.0;
    for (int i = 0; i < 6; ++i) {
      const double m = rows[i / 3] * cols[i % 3] / 100.0;
      EXPECT_NEAR(r.xfit[i], m, 1e-6 * m) << i;
      EXPECT_NEAR(r.yfit[i], m, 1e-6 * m) << i;
      gsq += 2.0 * counts[i] * std::log(counts[i] / m);
      xsq += (counts[i] - m) * (counts[i] - m) / m;
    }
    EXPECT_EQ(r.rank, 4);
    EXPECT_EQ(r.df, 2);
    EXPECT_EQ(r.total, 100);
    EXPECT_NEAR(r.gsq, gsq, 1e-6);
    EXPECT_NEAR(r.xsq, xsq, 1e-6);
    // The constant's estimate is log m(23); its variance, from the inverse
    // of the information, 1/n(2+) + 1/n(+3) - 1/n = 1/70 + 1/50 - 1/100.
    EXPECT_NEAR(r.beta[0], std::log(35.0), 1e-6);
    EXPECT_NEAR(r.covariance(1, 1), 1.0 / 70 + 1.0 / 50 - 1.0 / 100, 1e-6);
    EXPECT_NEAR(r.covariance(1, 2), r.covariance(2, 1), 1e-12);
  }
}

// The fit works on its own copy of the design: the job's stays as read, so
// that the same problem fitted again, after another, gives the same bits.
TEST(FitJob, LeavesTheProblemAsItWasAndKeepsNoState) {
  make_job({10, 5, 15, 10, 25, 35});
  const std::vector<double> design = job.c;
  const FitResult first = fit_quietly(main_problem(job));
  EXPECT_EQ(std::memcmp(design.data(), job.c.data(), design.size() * sizeof(double)), 0);

  JobData other = job;
  other.obs[0] = 90;
  const FitResult between = fit_quietly(main_problem(other));
  EXPECT_NE(between.gsq, first.gsq);

  const FitResult again = fit_quietly(main_problem(job));
  ASSERT_EQ(again.xfit.size(), first.xfit.size());
  EXPECT_EQ(std::memcmp(again.xfit.data(), first.xfit.data(), 6 * sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(again.beta.data(), first.beta.data(), 4 * sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(again.cov.data(), first.cov.data(), 16 * sizeof(double)), 0);
  EXPECT_EQ(again.gsq, first.gsq);
  EXPECT_EQ(again.nscore, first.nscore);
}

// A fault ends the fit at its step, unless every step is to run; the design
// below repeats its second column, so no starting values can be solved for.
TEST(FitJob, AFaultEndsTheStepsUnlessAllAreToRun) {
  make_job({10, 5, 15, 10, 25, 35});
  job.npar = 5;
  for (int i = 1; i <= 6; ++i) job.design(i, 5) = job.design(i, 2);
  Problem p = main_problem(job);
  FitResult r = fit_quietly(p);
  EXPECT_EQ(r.fault, 5);
  EXPECT_EQ(r.failed, FitStep::start);
  EXPECT_TRUE(r.em_run);
  EXPECT_FALSE(r.scored);
  EXPECT_FALSE(r.ok());

  p.go_on_after_fault = true;
  r = fit_quietly(p);
  EXPECT_EQ(r.fault, 5);
  EXPECT_TRUE(r.scored);
  EXPECT_EQ(r.beta.size(), 5u);

  // The EM fit alone stops after it, with the statistics of its table.
  make_job({10, 5, 15, 10, 25, 35});
  p = main_problem(job);
  p.steps = Steps::em_only;
  p.maxem = kEmIterations;
  p.conv = 1e-10;
  r = fit_quietly(p);
  EXPECT_EQ(r.fault, 0);
  EXPECT_FALSE(r.scored);
  EXPECT_EQ(r.em_limit, kEmIterations);
  EXPECT_NEAR(r.yfit[0], 6.0, 1e-6);
  EXPECT_GT(r.gsq, 0.0);
}

// Sizes the storage cannot hold are refused before anything is read.
TEST(FitJob, SizesBeyondTheStorageAreRefused) {
  make_job({10, 5, 15, 10, 25, 35});
  for (int which = 0; which < 4; ++which) {
    Problem p = main_problem(job);
    (which == 0   ? p.nx
     : which == 1 ? p.nj
     : which == 2 ? p.nrow
                  : p.npar) = which == 3 ? kMaxParams + 1 : kMaxCells + 1;
    p.obs = nullptr;  // never read
    const FitResult r = fit_quietly(p);
    EXPECT_EQ(r.fault, 4) << which;
    EXPECT_FALSE(r.em_run) << which;
    EXPECT_TRUE(r.xfit.empty()) << which;
  }
}

}  // namespace
}  // namespace tabfit::engine
