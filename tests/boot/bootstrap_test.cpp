// The bootstrap run: its limit, its report layout, its statistics and the
// reference case run with the clock frozen at 1000000000.
//
// Tests that need working fitting routines (emfit, startpar, scorefit) and
// the statistics they feed (gofstats, logoddsratio, proportion,
// collapsetable): StatisticalSense.*, Trace.ScoringTracePerSample,
// NoCollapse.ZeroTableStatistics and ReferenceCase.*. The others hold with any
// fit.
#include "boot/bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "boot/random.h"
#include "core/fitresult.h"
#include "core/jobdata.h"
#include "driver/bootreport.h"
#include "engine/fitjob.h"
#include "support/capture.h"

namespace tabfit::boot {
namespace {

using tabfit::testing::capture_stdout;

JobData job;        // static: the record is large
engine::Work work;  // and so is the fit's storage
FitResult main_fit;
BootResult result;
Seeds seeds;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> out;
  std::istringstream in(line);
  double v;
  while (in >> v) out.push_back(v);
  return out;
}

// A 2 x 3 table, cells by rows, under the independence model with dummy
// coding (intercept, first row, first column, second column), and a main fit
// whose fitted table is all ones (the refits start from there). The collapse
// merges columns 2 and 3: collapsed cells (1, 1), (1, 2+3), (2, 1), (2, 2+3).
void make_job(const double (&counts)[6], int nboot) {
  set_defaults(job);
  job.nx = job.nj = job.nrow = 6;
  job.npar = 4;
  const double design[6][4] = {{1, 1, 1, 0}, {1, 1, 0, 1}, {1, 1, 0, 0},
                               {1, 0, 1, 0}, {1, 0, 0, 1}, {1, 0, 0, 0}};
  for (int i = 1; i <= 6; ++i) {
    for (int k = 1; k <= 4; ++k) job.design(i, k) = design[i - 1][k - 1];
    job.filter[i - 1] = i;
    job.obs[i - 1] = counts[i - 1];
  }
  main_fit = FitResult{};
  main_fit.xfit.assign(6, 1.0);
  job.nboot = nboot;
  const int scatter[6] = {1, 2, 2, 3, 4, 4};
  job.ncoll = 6;
  std::copy(scatter, scatter + sizeof scatter / sizeof scatter[0], job.scatter.begin());
  job.iodds = 1;
  job.iprop = 1;
}

const double kIndependent[6] = {20, 30, 50, 40, 60, 100};  // rows 100, 200; columns 60, 90, 150

// The bootstrap's trace and summary, as the job driver writes them.
std::string run_bootstrap() {
  return capture_stdout([] {
    driver::BootTrace trace(job.iprint, nullptr);
    ASSERT_EQ(bootstrap(job, main_fit, work, seeds, result, &trace), 0);
    driver::print_bootstrap(job, result);
  });
}

struct PositionCase {
  int nboot;
  int k[kPercentileColumns];  // 1%, 2.5%, 5%, 50%, 95%, 97.5%, 99%
};

// The single-precision factors show at 50 (99%: 1, not 2) and 30 (5%: 29, not
// 30). From 20 samples down the upper positions pass the last sample and are
// brought back to it; with one sample every column shows that sample.
TEST(PercentilePosition, Table) {
  const PositionCase cases[] = {
      {1000, {990, 976, 951, 501, 51, 26, 11}},
      {200, {198, 196, 191, 101, 11, 6, 3}},
      {100, {99, 99, 96, 51, 6, 4, 2}},
      {50, {50, 50, 48, 26, 4, 2, 1}},
      {30, {30, 30, 29, 16, 3, 2, 1}},
      {21, {21, 21, 21, 12, 2, 2, 1}},
      {20, {20, 20, 20, 11, 2, 2, 1}},
      {9, {9, 9, 9, 6, 1, 1, 1}},
      {2, {2, 2, 2, 2, 1, 1, 1}},
      {1, {1, 1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nboot);
    for (int col = 1; col <= kPercentileColumns; ++col) {
      EXPECT_EQ(percentile_position(c.nboot, col), c.k[col - 1]) << "column " << col;
    }
  }
}

TEST(Limit, SampleCountsOutsideTheStorageAreRefused) {
  // Nothing is drawn and nothing written: the caller reports the stop.
  for (int nboot : {0, -1, 1001}) {
    make_job(kIndependent, nboot);
    seedrandom(seeds, 1000000000);
    const Seeds before = seeds;
    int code = -1;
    const std::string out =
        capture_stdout([&] { code = bootstrap(job, main_fit, work, seeds, result); });
    EXPECT_EQ(code, 1) << nboot;
    EXPECT_EQ(out, "") << nboot;
    EXPECT_EQ(seeds.ix, before.ix) << nboot;  // no sample was drawn
    EXPECT_EQ(seeds.iy, before.iy) << nboot;
  }
}

// The mean and its bootstrap standard error: the spread about the mean over
// nboot - 1.
TEST(Summary, MeanAndStandardError) {
  struct Case {
    std::vector<double> v;
    double mean, se;
  } cases[] = {
      {{1.0, 2.0, 3.0, 4.0}, 2.5, std::sqrt(5.0 / 3.0)},
      {{7.0, 7.0}, 7.0, 0.0},
      {{-2.0, 2.0}, 0.0, std::sqrt(8.0)},
      {{5.0}, 5.0, 0.0},  // one sample shows no spread
  };
  for (const Case& c : cases) {
    double mean = -1.0, se = -1.0;
    mean_and_se(c.v.data(), static_cast<int>(c.v.size()), mean, se);
    EXPECT_DOUBLE_EQ(mean, c.mean) << c.v.size();
    EXPECT_DOUBLE_EQ(se, c.se) << c.v.size();
  }
}

TEST(Limit, BootmaxItselfRuns) {
  make_job(kIndependent, 1000);
  job.bootsc = 0;
  seedrandom(seeds, 1000000000);
  std::string out;
  EXPECT_NO_THROW(out = run_bootstrap());
  const auto lines = lines_of(out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "  No. of bootstrap samples=  1000");
}

// Fields of a collapsed-cell row "[ i] " followed by four f9.2 fields.
std::vector<std::string> cell_fields(const std::string& row) {
  std::vector<std::string> f;
  f.push_back(row.substr(0, 5));
  for (int k = 0; k < 4; ++k) f.push_back(row.substr(5 + 10 * k, 9));
  return f;
}

// One sample: no spread can be estimated; every standard error prints as 0
// and both limits as the mean. Every percentile column shows the one value.
TEST(Layout, OneSampleWithCollapseOddsRatioAndProportion) {
  make_job(kIndependent, 1);
  seedrandom(seeds, 1000000000);
  const auto lines = lines_of(run_bootstrap());
  const std::vector<std::string> fixed = {
      "",
      "  Bootstrap percentiles for LR chi-square--------",
      "     1%   2.5%     5%    50%    95%  97.5%    99%",
      "  -----------------------------------------------",
      "*percentiles",
      "",
      "  Bootstrap mean    S.E.   95% CL-----------",
      "",
      "*[ 1]",
      "*[ 2]",
      "*[ 3]",
      "*[ 4]",
      " -------------------------------------------",
      "*logOR",
      "*   OR",
      " -------------------------------------------",
      "",
      "  [ 1]",
      "*---------",
      "[ 1]+[ 2]",
      "",
      " -------------------------------------------",
      "",
      "  No. of bootstrap samples=  1",
  };
  ASSERT_EQ(lines.size(), fixed.size());
  for (std::size_t k = 0; k < fixed.size(); ++k) {
    SCOPED_TRACE(k);
    if (fixed[k] == "*percentiles") continue;  // checked below
    if (fixed[k][0] == '*') {
      EXPECT_EQ(lines[k].rfind(fixed[k].substr(1), 0), 0u) << lines[k];
    } else {
      EXPECT_EQ(lines[k], fixed[k]);
    }
  }
  // (7f7.1): seven fields of 7 columns, all the same value.
  ASSERT_EQ(lines[4].size(), 49u);
  for (int c = 1; c < 7; ++c) EXPECT_EQ(lines[4].substr(7 * c, 7), lines[4].substr(0, 7));
  for (int k = 8; k <= 11; ++k) {
    SCOPED_TRACE(lines[k]);
    ASSERT_EQ(lines[k].size(), 44u);
    const auto f = cell_fields(lines[k]);
    EXPECT_EQ(f[2], "      .00");
    EXPECT_EQ(f[3], f[1]);
    EXPECT_EQ(f[4], f[1]);
  }
  // logOR: mean, S.E. 0, limits at the mean; OR: three values, 11 columns apart.
  ASSERT_EQ(lines[13].size(), 44u);
  EXPECT_EQ(lines[13].substr(15, 9), "      .00");
  EXPECT_EQ(lines[13].substr(25, 9), lines[13].substr(5, 9));
  EXPECT_EQ(lines[13].substr(35, 9), lines[13].substr(5, 9));
  ASSERT_EQ(lines[14].size(), 44u);
  EXPECT_EQ(lines[14].substr(14, 11), std::string(11, ' '));
  EXPECT_EQ(lines[14].substr(25, 9), lines[14].substr(5, 9));
  EXPECT_EQ(lines[14].substr(35, 9), lines[14].substr(5, 9));
  // The proportion: f5.3 and three f10.3.
  ASSERT_EQ(lines[18].size(), 45u);
  EXPECT_EQ(lines[18].substr(15, 10), "      .000");
  EXPECT_EQ(lines[18].substr(30, 5), lines[18].substr(10, 5));
  EXPECT_EQ(lines[18].substr(40, 5), lines[18].substr(10, 5));
  EXPECT_EQ(result.cell_se[0], 0.0);
  EXPECT_EQ(result.lor_se, 0.0);
  EXPECT_EQ(result.prop_se, 0.0);
}

TEST(Layout, CaseProportionAndPropPrecedence) {
  make_job(kIndependent, 3);
  job.iodds = 0;
  job.iprop = 0;
  job.icase = 1;
  job.propij[0] = 3;
  job.propij[1] = 4;
  seedrandom(seeds, 1000000000);
  auto lines = lines_of(run_bootstrap());
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], "2*[ 3]");
  EXPECT_EQ(lines[14].substr(0, 12), "----------- ");
  EXPECT_EQ(lines[15], "2*[ 3]+[ 4]");
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[17], " -------------------------------------------");

  make_job(kIndependent, 3);  // prop and case: prop only
  job.iodds = 0;
  job.icase = 1;
  seedrandom(seeds, 1000000000);
  lines = lines_of(run_bootstrap());
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[13], "  [ 1]");
  EXPECT_EQ(lines[14].substr(0, 10), "--------- ");
}

// Without a collapse statement the collapsed table holds zeros: the percentile
// block is followed by the odds ratio (0.5 added to the four zeros: log 1) and
// the proportion (0 / 0 taken as 0).
TEST(NoCollapse, ZeroTableStatistics) {
  make_job(kIndependent, 20);
  job.ncoll = 0;
  std::fill(job.scatter.begin(), job.scatter.end(), 0);
  seedrandom(seeds, 1000000000);
  const auto lines = lines_of(run_bootstrap());
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[4].size(), 49u);
  EXPECT_EQ(lines[5], " -------------------------------------------");
  EXPECT_EQ(lines[6], "logOR      .00       .00       .00       .00");
  EXPECT_EQ(lines[7], "   OR     1.00" + std::string(16, ' ') + "1.00      1.00");
  EXPECT_EQ(lines[11], "---------  .000      .000      .000      .000");
  EXPECT_EQ(lines[16], "  No. of bootstrap samples=  20");
}

TEST(Trace, EmRefitsPrintNoFitTrace) {
  make_job(kIndependent, 3);
  job.bootsc = 0;
  job.iprint = 2;
  job.maxem = 5;
  seedrandom(seeds, 1000000000);
  const auto lines = lines_of(run_bootstrap());
  EXPECT_EQ(result.em_limit, 200);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " Bootstrap fitting by EM algorithm");
  int samples = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k].find("Iteration"), std::string::npos) << lines[k];
    if (lines[k].rfind(" Bootstrap sample #", 0) == 0) {
      ++samples;
      EXPECT_EQ(numbers_of(lines[k].substr(19)), std::vector<double>{double(samples)});
      // The sample (list-directed, it may wrap), then a blank line.
      std::vector<double> bobs;
      std::size_t m = k + 1;
      for (; m < lines.size() && !lines[m].empty(); ++m) {
        for (double v : numbers_of(lines[m])) bobs.push_back(v);
      }
      EXPECT_LT(m, lines.size());
      ASSERT_EQ(bobs.size(), 6u);
      double sum = 0;
      for (double v : bobs) sum += v;
      EXPECT_EQ(sum, 300.0);
    }
  }
  EXPECT_EQ(samples, 3);

  make_job(kIndependent, 2);  // the EM limit is 200 at print level 0 too
  job.bootsc = 0;
  job.maxem = 5;
  const auto quiet = lines_of(run_bootstrap());
  EXPECT_EQ(result.em_limit, 200);
  EXPECT_EQ(quiet[0], "");
}

TEST(Trace, ScoringTracePerSample) {
  make_job(kIndependent, 3);
  job.iprint = 1;
  seedrandom(seeds, 1000000000);
  const auto lines = lines_of(run_bootstrap());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " Bootstrap fitting by score algorithm");
  // Each sample block is followed by its scoring trace, before the next block.
  std::vector<std::size_t> starts;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].rfind(" Bootstrap sample #", 0) == 0) starts.push_back(k);
  }
  ASSERT_EQ(starts.size(), 3u);
  starts.push_back(lines.size());
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b + 1);
    int scoring = 0;
    for (std::size_t k = starts[b]; k < starts[b + 1]; ++k) {
      if (lines[k].rfind(" Scoring Iteration ", 0) == 0) ++scoring;
      EXPECT_EQ(lines[k].find("EM  Iteration"), std::string::npos);
    }
    EXPECT_GE(scoring, 2);
  }
}

// Refits that end at an iteration bound or in a fault still enter the
// summary, and are counted. A criterion no step can meet takes every refit
// to the bounds; a design whose last column repeats an earlier one makes
// every refit's starting values fail.
TEST(FailedRefits, AreCountedAndStillSummarised) {
  make_job(kIndependent, 3);
  job.conv = -1.0;
  seedrandom(seeds, 1000000000);
  run_bootstrap();
  EXPECT_EQ(result.failed, 3);
  EXPECT_EQ(result.gsq.size(), 3u);

  make_job(kIndependent, 4);
  job.npar = 5;
  for (int i = 1; i <= 6; ++i) job.design(i, 5) = job.design(i, 2);
  seedrandom(seeds, 1000000000);
  const auto lines = lines_of(run_bootstrap());
  EXPECT_EQ(result.failed, 4);
  EXPECT_EQ(lines.back(), "  No. of bootstrap samples=  4");

  make_job(kIndependent, 5);  // and none for refits that converge
  job.bootsc = 0;
  seedrandom(seeds, 1000000000);
  run_bootstrap();
  EXPECT_EQ(result.failed, 0);
}

// A well-fitting model: the table is exactly independent, so the bootstrap
// likelihood-ratio statistic is close to chi-square with 2 df, and the
// collapsed fitted cells behave as the delta method predicts for multinomial
// margins (cell (1,1) = r1 c1 / n, cell (1,2+3) = r1 (n - c1) / n, with r1 and
// c1 uncorrelated under independence). The fitted odds ratio of the collapsed
// table is 1 in every sample; the proportion is c1 / n.
class StatisticalSense : public ::testing::TestWithParam<int> {};

TEST_P(StatisticalSense, IndependenceTable) {
  const int nboot = 400;
  make_job(kIndependent, nboot);
  job.bootsc = GetParam();
  seedrandom(seeds, 1000000000);
  const auto lines = lines_of(run_bootstrap());
  ASSERT_GE(lines.size(), 5u);

  // The printed percentiles are the sorted statistics at the table's positions.
  std::vector<double> sorted = result.gsq;
  std::sort(sorted.begin(), sorted.end());
  const auto printed = numbers_of(lines[4]);
  ASSERT_EQ(printed.size(), 7u);
  for (int c = 1; c <= 7; ++c) {
    EXPECT_NEAR(printed[c - 1], sorted[percentile_position(nboot, c) - 1], 0.051) << c;
  }
  for (int k = 0; k < nboot; ++k) EXPECT_EQ(result.gsq[result.order[k] - 1], sorted[k]);
  EXPECT_EQ(result.failed, 0);

  // Chi-square with 2 df: median 1.386, upper 5% point 5.99.
  const double median = sorted[percentile_position(nboot, 4) - 1];
  const double upper5 = sorted[percentile_position(nboot, 3) - 1];
  EXPECT_GT(median, 0.9);
  EXPECT_LT(median, 1.9);
  EXPECT_GT(upper5, 4.5);
  EXPECT_LT(upper5, 8.0);

  // Fitted collapsed cells 20, 80, 40, 160.
  EXPECT_NEAR(result.cell_mean[0], 20.0, 0.6);
  EXPECT_NEAR(result.cell_mean[1], 80.0, 1.5);
  EXPECT_NEAR(result.cell_mean[2], 40.0, 1.2);
  EXPECT_NEAR(result.cell_mean[3], 160.0, 2.5);
  EXPECT_NEAR(result.cell_se[0], 20.0 * std::sqrt(2.0 / 300.0 + 0.8 / 60.0), 0.2 * 2.83);
  EXPECT_NEAR(result.cell_se[1], 80.0 * std::sqrt(2.0 / 300.0 + 48.0 / 57600.0), 0.2 * 6.93);
  EXPECT_NEAR(result.lor_mean, 0.0, 1e-3);
  EXPECT_LT(result.lor_se, 1e-3);
  EXPECT_NEAR(result.prop_mean, 0.2, 0.005);
  EXPECT_NEAR(result.prop_se, std::sqrt(0.2 * 0.8 / 300.0), 0.2 * 0.0231);
}

INSTANTIATE_TEST_SUITE_P(RefitBy, StatisticalSense, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Scoring" : "EM"; });

// Samples of a 2 x 2 table with a count of millions beside counts of 1: each
// refit by scoring is the maximum of independence, whose G2 has a closed form
// in the sample's margins (scoring alone can stop where the small cells'
// directions are lost, as it did for the observed table).
class Samples : public SampleObserver {
 public:
  std::vector<std::vector<double>> drawn;
  void sample_drawn(int, const double* counts, int nj) override {
    drawn.emplace_back(counts, counts + nj);
  }
};

double independence_g2(const std::vector<double>& n) {
  const double total = n[0] + n[1] + n[2] + n[3];
  const double row[2] = {n[0] + n[1], n[2] + n[3]};
  const double col[2] = {n[0] + n[2], n[1] + n[3]};
  double g2 = 0.0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const double o = n[static_cast<std::size_t>(2 * i + j)];
      if (o > 0.0) g2 += 2.0 * o * std::log(o * total / (row[i] * col[j]));
    }
  }
  return g2;
}

TEST(LargeCounts, EachRefitIsTheMaximum) {
  set_defaults(job);
  job.nx = job.nj = job.nrow = 4;
  job.npar = 3;
  const double design[4][3] = {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};
  const double counts[4] = {3000000, 1, 1, 1};
  for (int i = 1; i <= 4; ++i) {
    for (int k = 1; k <= 3; ++k) job.design(i, k) = design[i - 1][k - 1];
    job.filter[i - 1] = i;
    job.obs[i - 1] = counts[i - 1];
  }
  job.nboot = 12;
  job.bootsc = 1;
  main_fit = FitResult{};
  main_fit.xfit = {3000001.0 * 3000001.0 / 3000003.0, 6000002.0 / 3000003.0, 6000002.0 / 3000003.0,
                   4.0 / 3000003.0};
  seedrandom(seeds, 1000000000);
  Samples samples;
  ASSERT_EQ(bootstrap(job, main_fit, work, seeds, result, &samples), 0);
  ASSERT_EQ(samples.drawn.size(), 12u);
  int checked = 0;
  for (int b = 0; b < 12; ++b) {
    const std::vector<double>& n = samples.drawn[static_cast<std::size_t>(b)];
    if (n[1] + n[3] == 0.0 || n[2] + n[3] == 0.0) continue;  // a margin of zero: no maximum
    ++checked;
    const double g2 = independence_g2(n);
    EXPECT_NEAR(result.gsq[static_cast<std::size_t>(b)], g2, 1e-6 * (g2 + 1.0))
        << "sample " << b + 1;
  }
  EXPECT_GT(checked, 6);
}

// The reference case boot_small, whose report was printed with the clock
// frozen at 1000000000: the main fit as the job driver runs it, then the
// bootstrap, whose report must match the reference to the byte.
TEST(ReferenceCase, BootSmall) {
  const std::string ref = tabfit::testing::read_file(TABFIT_ACCEPTANCE_CASES "/boot_small.out");
  const std::string head = "\n\n  Bootstrap percentiles";
  const std::size_t from = ref.find(head);
  const std::string tail = "  No. of bootstrap samples=  50\n";
  const std::size_t to = ref.find(tail);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string want = ref.substr(from + 1, to + tail.size() - from - 1);

  set_defaults(job);
  const double design[8][7] = {{1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 0, 1, 0, 0}, {1, 1, 0, 1, 0, 1, 0},
                               {1, 1, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 0},
                               {1, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}};
  const double counts[8] = {911, 538, 44, 456, 3, 43, 2, 279};
  const int scatter[8] = {1, 2, 1, 2, 3, 4, 3, 4};
  job.nx = job.nj = job.nrow = 8;
  job.npar = 7;
  for (int i = 1; i <= 8; ++i) {
    for (int k = 1; k <= 7; ++k) job.design(i, k) = design[i - 1][k - 1];
    job.obs[i - 1] = counts[i - 1];
    job.filter[i - 1] = i;
  }
  job.ncoll = 8;
  std::copy(scatter, scatter + sizeof scatter / sizeof scatter[0], job.scatter.begin());
  job.iodds = 1;
  job.iprop = 1;
  job.nboot = 50;

  capture_stdout([] { main_fit = engine::fitjob(engine::main_problem(job), {}, work); });
  ASSERT_EQ(main_fit.fault, 0);

  seedrandom(seeds, 1000000000);
  EXPECT_EQ(run_bootstrap(), want);
}

// The summary of a job of 1500 cells. The percentiles (one sample: all seven
// are its 123456.7) share f8.1. The collapsed cells' columns each take their
// widest figure: the mean 1.5e8 and its limits 1.5e8 -/+ 1.96e4 twelve
// columns, the S.E. 1e4 keeps f9.2. The odds ratio's columns hold both lines:
// exp(16) = 8886110.52 and exp(15.02) = 3335055.84 need ten, exp(16.98) =
// 23676653.09 eleven, and the skip under the S.E. stays its width and two.
TEST(Summary, FieldsWidenInALargerJob) {
  set_defaults(job);
  job.nx = job.nj = 1500;
  job.npar = 3;
  job.ncoll = 1500;
  job.iodds = 1;
  BootResult r;
  r.samples = 1;
  r.gsq = {123456.7};
  r.order = {1};
  r.ncell = 2;
  r.cell_mean = {1.5e8, 2.0};
  r.cell_se = {1e4, 0.5};
  r.lor_mean = 16.0;
  r.lor_se = 0.5;
  std::string percentiles;
  for (int k = 0; k < kPercentileColumns; ++k) percentiles += "123456.7";
  EXPECT_EQ(capture_stdout([&] { driver::print_bootstrap(job, r); }),
            "\n"
            "  Bootstrap percentiles for LR chi-square--------\n"
            "     1%   2.5%     5%    50%    95%  97.5%    99%\n"
            "  -----------------------------------------------\n" +
                percentiles +
                "\n"
                "\n"
                "  Bootstrap mean    S.E.   95% CL-----------\n"
                "\n"
                "[ 1] 150000000.00  10000.00 149980400.00 150019600.00\n"
                "[ 2]         2.00       .50         1.02         2.98\n"
                " -------------------------------------------\n"
                "logOR     16.00       .50      15.02       16.98\n"
                "   OR8886110.52           3335055.84 23676653.09\n"
                " -------------------------------------------\n"
                "\n"
                "  No. of bootstrap samples=  1\n");

  // A wide S.E. widens the skip under it: 1e6 needs f10.2, so the odds ratio
  // line skips twelve columns; its limits exp(-1.96e6) = 0 (eight blanks and
  // ".00" in f11.2) and exp(1.96e6) = inf end where -1960000.04 and 1960000.04
  // end.
  r.lor_mean = 0.0;
  r.lor_se = 1e6;
  const std::string out = capture_stdout([&] { driver::print_bootstrap(job, r); });
  EXPECT_NE(out.find(" -------------------------------------------\n"
                     "logOR      .00 1000000.00 -1960000.04 1960000.04\n"
                     "   OR     1.00" +
                     std::string(20, ' ') + ".00        inf\n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace tabfit::boot
