// Tables beyond a hundred cells and parameters, fitted by the engine and
// checked against closed forms: under independence every fitted count is the
// product of its one-way margins over n^(k-1); under the decomposable model
// A*B + B*C it is n(ab.) n(.bc) / n(.b.).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/fitjob.h"
#include "engine/tablefit.h"
#include "support/capture.h"

namespace tabfit::engine {
namespace {

JobData job;  // static: the record is large
Work work;

// Counts that are not of the model: a fixed, deterministic pattern.
double count_of(std::uint64_t i) {
  std::uint64_t x = i * 6364136223846793005ULL + 1442695040888963407ULL;
  x ^= x >> 33;
  return static_cast<double>(1 + x % 29);
}

// A complete table of the given levels, cells with the last factor fastest,
// and its dummy-coded design: the constant, then for each term the products
// of its factors' indicators (levels 2.. of each).
void make_job(const std::vector<int>& levels, const std::vector<std::vector<int>>& terms) {
  set_defaults(job);
  int nx = 1;
  for (int l : levels) nx *= l;
  std::vector<std::vector<int>> cells(nx, std::vector<int>(levels.size()));
  for (int i = 0; i < nx; ++i) {
    int rest = i;
    for (int f = static_cast<int>(levels.size()) - 1; f >= 0; --f) {
      cells[i][f] = rest % levels[f];
      rest /= levels[f];
    }
  }
  // Columns: each a list of (factor, level) pairs that must all hold.
  std::vector<std::vector<std::pair<int, int>>> columns = {{}};
  for (const std::vector<int>& term : terms) {
    std::vector<std::vector<std::pair<int, int>>> made = {{}};
    for (int f : term) {
      std::vector<std::vector<std::pair<int, int>>> next;
      for (const auto& partial : made) {
        for (int a = 1; a < levels[f]; ++a) {
          auto c = partial;
          c.push_back({f, a});
          next.push_back(c);
        }
      }
      made = next;
    }
    columns.insert(columns.end(), made.begin(), made.end());
  }
  const int npar = static_cast<int>(columns.size());
  job.hold_design(nx, npar);
  job.hold_counts(nx);
  job.hold_cells(nx);
  job.nx = job.nj = job.nrow = nx;
  job.npar = npar;
  for (int i = 0; i < nx; ++i) {
    job.filter[i] = i + 1;
    job.obs[i] = count_of(static_cast<std::uint64_t>(i));
    for (int k = 0; k < npar; ++k) {
      bool on = true;
      for (const auto& [f, a] : columns[k]) on = on && cells[i][f] == a;
      job.design(i + 1, k + 1) = on ? 1.0 : 0.0;
    }
  }
  job.conv = 1e-6;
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
  std::vector<double> nab(la * lb, 0.0), nbc(lb * lc, 0.0), nb(lb, 0.0);
  auto cell = [&](int a, int b, int c) { return (a * lb + b) * lc + c; };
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
  double worst = 0.0, gsq = 0.0;
  for (int a = 0; a < la; ++a) {
    for (int b = 0; b < lb; ++b) {
      for (int c = 0; c < lc; ++c) {
        const double m = nab[a * lb + b] * nbc[b * lc + c] / nb[b];
        const double y = job.obs[cell(a, b, c)];
        worst = std::max(worst, std::fabs(r.xfit[cell(a, b, c)] - m) / m);
        gsq += 2.0 * y * std::log(y / m);
      }
    }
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
  double worst = 0.0;
  for (int a = 0; a < la; ++a) {
    for (int b = 0; b < lb; ++b) {
      for (int c = 0; c < lc; ++c) {
        const double m = nab[a * lb + b] * nbc[b * lc + c] / nb[b];
        worst = std::max(worst, std::fabs(s.xfit[cell(a, b, c)] - m) / m);
      }
    }
  }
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
