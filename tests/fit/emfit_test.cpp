// emfit: the worked 2 x 3 table (fit, preparation of c, EM count, trace),
// a second call on the prepared matrix, the faults, an incomplete table
// against its likelihood equations and an independent fit, the total bound on
// the IPF sweeps, NaN counts, and a problem of the full size.
#include "fit/emfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "driver/trace.h"
#include "support/capture.h"

namespace {

using tabfit::fit::emfit;
using tabfit::fit::EmWork;
using tabfit::fit::kMaxIpfSweeps;
using tabfit::testing::capture_stdout;

const double kConv = static_cast<double>(0.001f);

// One emfit problem; c is 100 x 101 by columns, everything on the heap with
// exactly the sizes of the job data, so that a sanitizer sees any overrun.
struct Problem {
  int maxem = 200, nx = 0, nj = 0, npar = 0, ifault = -1, iprint = 0;
  double conv = kConv;
  std::vector<int> filter = std::vector<int>(100, 0);
  std::vector<double> obs = std::vector<double>(100, 0.0);
  std::vector<double> c = std::vector<double>(100 * 101, 0.0);
  std::vector<double> xfit = std::vector<double>(100, 0.0);
  std::vector<double> yfit = std::vector<double>(100, 0.0);
  EmWork work{};

  double& at(int i, int k) { return c[(k - 1) * 100 + (i - 1)]; }

  void run() {
    tabfit::driver::IterationTrace trace(iprint);
    emfit(maxem, nx, nj, npar, npar + 1, filter.data(), obs.data(), c.data(), 100, conv, work,
          xfit.data(), yfit.data(), ifault, iprint >= 1 ? &trace : nullptr);
  }
  std::string run_traced(int level) {
    iprint = level;
    return capture_stdout([this] { run(); });
  }
};

// The 2 x 3 table 10 20 30 / 40 25 15 with the effect-coded independence
// design: intercept, row (+1, -1), columns (1, 0), (0, 1), (-1, -1).
const double kCounts[6] = {10, 20, 30, 40, 25, 15};
const double kDesign[6][4] = {{1, 1, 1, 0},  {1, 1, 0, 1},  {1, 1, -1, -1},
                              {1, -1, 1, 0}, {1, -1, 0, 1}, {1, -1, -1, -1}};

Problem worked_2x3() {
  Problem p;
  p.nx = p.nj = 6;
  p.npar = 4;
  for (int i = 1; i <= 6; ++i) {
    p.filter[i - 1] = i;
    p.obs[i - 1] = kCounts[i - 1];
    p.xfit[i - 1] = 1.0;
    for (int k = 1; k <= 4; ++k) p.at(i, k) = kDesign[i - 1][k - 1];
  }
  return p;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(EmfitWorked, FitsTheIndependenceModelAndPreparesTheDesign) {
  Problem p = worked_2x3();
  p.run();
  ASSERT_EQ(p.ifault, 0);
  EXPECT_FALSE(p.work.ipf_capped);
  const double row[2] = {60, 80}, col[3] = {50, 45, 45};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(p.xfit[i], row[i / 3] * col[i % 3] / 140.0, 0.01) << "cell " << i + 1;
    EXPECT_EQ(p.yfit[i], p.xfit[i]) << "identity filter, cell " << i + 1;
  }
  // Shifted by 1 and divided by the largest row sum 7; the spare column
  // completes every row sum to 1.
  for (int i = 1; i <= 6; ++i) {
    double sum = 0.0;
    for (int k = 1; k <= 4; ++k) {
      EXPECT_DOUBLE_EQ(p.at(i, k), (kDesign[i - 1][k - 1] + 1.0) / 7.0);
      sum += (kDesign[i - 1][k - 1] + 1.0) / 7.0;
    }
    EXPECT_NEAR(p.at(i, 5), 1.0 - sum, 1e-15) << "row " << i;
  }
  EXPECT_NEAR(p.at(6, 5), 5.0 / 7.0, 1e-15);
  for (int k = 6; k <= 101; ++k) EXPECT_EQ(p.at(1, k), 0.0) << "column " << k;
}

TEST(EmfitWorked, NumberOfEmIterations) {
  struct Case {
    int maxem, blocks, maxem_after;
  } cases[] = {{200, 3, 200}, {0, 2, 1}, {1, 2, 1}, {2, 3, 2}};
  for (const Case& t : cases) {
    Problem p = worked_2x3();
    p.maxem = t.maxem;
    const std::string out = p.run_traced(1);
    EXPECT_EQ(p.ifault, 0);
    EXPECT_EQ(count_of(out, " EM  Iteration "), t.blocks) << "maxem " << t.maxem;
    EXPECT_EQ(count_of(out, "IPF Iteration"), 0) << "no sweeps at print level 1";
    EXPECT_EQ(p.maxem, t.maxem_after);
  }
}

// The trace of the independent implementation, from the ji line to the
// line before the EM fit's " with ifault=" record.
std::string reference_trace() {
  std::istringstream in(
      tabfit::testing::read_file(TABFIT_ACCEPTANCE_CASES "/worked_2x3_trace.out"));
  std::string line, out;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("  No values out of bound", 0) == 0) inside = true;
    if (line.rfind("  with ifault=", 0) == 0) break;
    if (inside) out += line + "\n";
  }
  return out;
}

TEST(EmfitWorked, TraceAtPrintLevelTwoMatchesTheReference) {
  const std::string expected = reference_trace();
  ASSERT_GT(count_of(expected, " IPF Iteration "), 40);
  Problem p = worked_2x3();
  EXPECT_EQ(p.run_traced(2), expected);
}

TEST(EmfitWorked, SecondCallLeavesThePreparedDesignAsItIs) {
  Problem p = worked_2x3();
  p.run();
  const std::vector<double> prepared = p.c;
  const std::string out = p.run_traced(1);
  EXPECT_EQ(p.ifault, 0);
  EXPECT_EQ(count_of(out, " Scaling iteration "), 1);
  EXPECT_EQ(p.c, prepared);
}

TEST(EmfitFaults, BadFilterChangesNothing) {
  for (int bad : {0, -3, 7}) {
    Problem p = worked_2x3();
    p.filter[4] = bad;
    p.maxem = 0;
    const Problem before = p;
    const std::string out = p.run_traced(2);
    EXPECT_EQ(p.ifault, 1) << "filter " << bad;
    EXPECT_EQ(out, "");
    EXPECT_EQ(p.c, before.c);
    EXPECT_EQ(p.xfit, before.xfit);
    EXPECT_EQ(p.yfit, before.yfit);
    EXPECT_EQ(p.maxem, 1);
  }
}

TEST(EmfitFaults, DegenerateDesign) {
  // Zeros, and a constant negative value that the shift makes zero.
  for (double v : {0.0, -3.0}) {
    Problem p = worked_2x3();
    for (int i = 1; i <= 6; ++i) {
      for (int k = 1; k <= 4; ++k) p.at(i, k) = v;
    }
    const std::string out = p.run_traced(1);
    EXPECT_EQ(p.ifault, 2) << "value " << v;
    EXPECT_EQ(out, "  No values out of bound in ji array \n");
    EXPECT_EQ(p.at(1, 1), 0.0);
  }
  // A constant positive value is no fault: scaled, no spare column.
  Problem p = worked_2x3();
  for (int i = 1; i <= 6; ++i) {
    for (int k = 1; k <= 4; ++k) p.at(i, k) = 3.0;
  }
  p.run();
  EXPECT_EQ(p.ifault, 0);
  EXPECT_DOUBLE_EQ(p.at(2, 3), 0.25);
  EXPECT_EQ(p.at(2, 5), 0.0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p.xfit[i], 140.0 / 6.0, 1e-3);
}

TEST(EmfitPreparation, SpareColumnOnlyForRowsBeyondTheTolerance) {
  // One design column: the largest row sum is 1, so no scaling; the other
  // row's sum lies 2^-17 (within 1e-5) or 2^-16 (beyond it) below 1. Only
  // beyond it is the spare column written, and then for every row.
  for (int e : {17, 16}) {
    Problem p;
    p.nx = p.nj = 2;
    p.npar = 1;
    p.at(1, 1) = 1.0;
    p.at(2, 1) = 1.0 - std::ldexp(1.0, -e);
    p.filter[0] = 1;
    p.filter[1] = 2;
    p.obs[0] = 3.0;
    p.obs[1] = 4.0;
    p.xfit[0] = p.xfit[1] = 1.0;
    p.at(1, 2) = p.at(2, 2) = -9.0;  // whatever the spare column held before
    const std::string out = p.run_traced(1);
    ASSERT_EQ(p.ifault, 0) << e;
    EXPECT_EQ(count_of(out, " Scaling iteration "), 1) << e;
    if (e == 17) {
      EXPECT_EQ(p.at(1, 2), -9.0);
      EXPECT_EQ(p.at(2, 2), -9.0);
    } else {
      EXPECT_EQ(p.at(1, 2), 0.0);
      EXPECT_EQ(p.at(2, 2), std::ldexp(1.0, -16));
    }
  }
}

TEST(EmfitFaults, SizesBeyondTheStorageChangeNothing) {
  struct Case {
    int nx, nj, npar, npar1;
  } cases[] = {{101, 6, 4, 5},  // more cells than the design's leading dimension
               {6, tabfit::kMaxCells + 1, 4, 5},
               {6, 6, tabfit::kMaxParams + 1, tabfit::kMaxParams + 2},
               {6, 6, 4, 102},
               {-1, 6, 4, 5},
               {6, -1, 4, 5},
               {6, 6, -1, 0},
               {6, 6, 4, 0}};
  for (const Case& t : cases) {
    Problem p = worked_2x3();
    p.maxem = 0;
    const Problem before = p;
    tabfit::driver::IterationTrace trace(2);
    const std::string out = capture_stdout([&] {
      emfit(p.maxem, t.nx, t.nj, t.npar, t.npar1, p.filter.data(), p.obs.data(), p.c.data(), 100,
            p.conv, p.work, p.xfit.data(), p.yfit.data(), p.ifault, &trace);
    });
    EXPECT_EQ(p.ifault, 4) << t.nx << " " << t.nj << " " << t.npar << " " << t.npar1;
    EXPECT_EQ(out, "");
    EXPECT_EQ(p.c, before.c);
    EXPECT_EQ(p.xfit, before.xfit);
    EXPECT_EQ(p.yfit, before.yfit);
    EXPECT_EQ(p.maxem, 0);
  }
}

TEST(EmfitEStep, VanishedObservedCellGivesEachCompleteCellItsWholeCount) {
  // Complete cells 1 and 2 make observed cell 1 (count 5), cell 3 observed
  // cell 2 (count 3); the design is the constant alone, so one sweep brings
  // the total of the fit to the total of the targets. Starting from a fit of
  // 1e-6 in cells 1 and 2, observed cell 1's fitted sum is below 1e-5 at the
  // first E step: cells 1 and 2 each take 5 as their target, not a share of
  // it, and the one maximisation step (maxem 1) ends at 5 + 5 + 3.
  Problem p;
  p.nx = 3;
  p.nj = 2;
  p.npar = 1;
  p.maxem = 1;
  for (int i = 1; i <= 3; ++i) p.at(i, 1) = 1.0;
  p.filter[0] = p.filter[1] = 1;
  p.filter[2] = 2;
  p.obs[0] = 5.0;
  p.obs[1] = 3.0;
  p.xfit[0] = p.xfit[1] = 1e-6;
  p.xfit[2] = 1.0;
  p.run();
  ASSERT_EQ(p.ifault, 0);
  EXPECT_EQ(p.work.nem, 2);
  EXPECT_NEAR(p.xfit[0] + p.xfit[1] + p.xfit[2], 13.0, 1e-9);
  EXPECT_NEAR(p.xfit[2], 13.0 / (1.0 + 2e-6), 1e-9);
}

// ABO blood groups: complete table of the nine ordered allele pairs (A, B,
// O for each parent), design: mean, number of A alleles, number of B
// alleles; observed phenotypes A, B, AB, O.
Problem abo() {
  const double design[9][3] = {{1, 2, 0}, {1, 1, 1}, {1, 1, 0}, {1, 1, 1}, {1, 0, 2},
                               {1, 0, 1}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}};
  const int filter[9] = {1, 3, 1, 3, 2, 2, 1, 2, 4};
  const double counts[4] = {186, 38, 13, 284};
  Problem p;
  p.nx = 9;
  p.nj = 4;
  p.npar = 3;
  for (int i = 1; i <= 9; ++i) {
    p.filter[i - 1] = filter[i - 1];
    p.xfit[i - 1] = 1.0;
    for (int k = 1; k <= 3; ++k) p.at(i, k) = design[i - 1][k - 1];
  }
  for (int j = 0; j < 4; ++j) p.obs[j] = counts[j];
  return p;
}

TEST(EmfitIncomplete, AboFitSatisfiesTheLikelihoodEquations) {
  Problem p = abo();
  const std::vector<double> design = p.c;
  p.conv = 1e-9;
  p.maxem = 100000;
  p.run();
  ASSERT_EQ(p.ifault, 0);
  EXPECT_FALSE(p.work.ipf_capped);
  double n = 0.0;
  for (int j = 0; j < 4; ++j) n += p.obs[j];

  // yfit sums the complete cells by the filter.
  double y[4] = {0, 0, 0, 0};
  for (int i = 0; i < 9; ++i) y[p.filter[i] - 1] += p.xfit[i];
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(p.yfit[j], y[j], 1e-9);

  // The margins of the design columns equal those of the E-step table.
  for (int k = 0; k < 3; ++k) {
    double fitted = 0.0, target = 0.0;
    for (int i = 0; i < 9; ++i) {
      const double x = design[k * 100 + i];
      fitted += x * p.xfit[i];
      target += x * p.xfit[i] * p.obs[p.filter[i] - 1] / p.yfit[p.filter[i] - 1];
    }
    EXPECT_NEAR(fitted, target, 1e-6) << "column " << k + 1;
  }

  // Gene counting, the classical fit of the same model: expected count of
  // the ordered pair (a, b) is n p(a) p(b).
  double pa = 1.0 / 3, pb = 1.0 / 3, po = 1.0 / 3;
  for (int it = 0; it < 10000; ++it) {
    const double na = 186 * (pa * pa + pa * po) / (pa * pa + 2 * pa * po) + 6.5;
    const double nb = 38 * (pb * pb + pb * po) / (pb * pb + 2 * pb * po) + 6.5;
    const double nO =
        186 * (pa * po) / (pa * pa + 2 * pa * po) + 38 * (pb * po) / (pb * pb + 2 * pb * po) + 284;
    pa = na / n;
    pb = nb / n;
    po = nO / n;
  }
  const double pr[3] = {pa, pb, po};
  const int allele[9][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  for (int i = 0; i < 9; ++i) {
    const double expected = n * pr[allele[i][0]] * pr[allele[i][1]];
    EXPECT_NEAR(p.xfit[i], expected, 1e-6) << "cell " << i + 1;
  }
}

// The bound holds for the sweeps of all maximisation steps of one call
// together. With conv never met the first step takes them all, whatever
// maxem allows; the EM loop then ends with the E step of the returned xfit.
TEST(EmfitBounds, SweepsEndAtTheTotalBound) {
  for (int maxem : {1, 5, 200}) {
    Problem p = worked_2x3();
    p.conv = -1.0;
    p.maxem = maxem;
    const std::string out = p.run_traced(1);
    EXPECT_EQ(p.ifault, 0);
    EXPECT_TRUE(p.work.ipf_capped) << "maxem " << maxem;
    EXPECT_EQ(p.work.nsweeps, kMaxIpfSweeps);
    EXPECT_EQ(p.work.nem, 2);
    EXPECT_EQ(count_of(out, " EM  Iteration "), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(p.yfit[i], p.xfit[i]) << "cell " << i + 1;
    const double row[2] = {60, 80}, col[3] = {50, 45, 45};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(p.xfit[i], row[i / 3] * col[i % 3] / 140.0, 1e-9) << "cell " << i + 1;
    }
  }
}

TEST(EmfitBounds, CappedIncompleteFitReturnsTheSumsOfItsTable) {
  Problem p = abo();
  p.conv = -1.0;
  p.run();
  EXPECT_EQ(p.ifault, 0);
  EXPECT_TRUE(p.work.ipf_capped);
  double y[4] = {0, 0, 0, 0};
  for (int i = 0; i < 9; ++i) y[p.filter[i] - 1] += p.xfit[i];
  for (int j = 0; j < 4; ++j) EXPECT_EQ(p.yfit[j], y[j]) << "observed cell " << j + 1;
}

TEST(EmfitBounds, ConvZeroEnds) {
  Problem p = worked_2x3();
  p.conv = 0.0;
  p.maxem = 200;
  p.run();
  EXPECT_EQ(p.ifault, 0);
  EXPECT_LE(p.work.nsweeps, kMaxIpfSweeps);
  EXPECT_EQ(p.work.ipf_capped, p.work.nsweeps == kMaxIpfSweeps);
  EXPECT_NEAR(p.xfit[5], 80.0 * 45.0 / 140.0, 1e-6);
}

TEST(EmfitBounds, NanCountsEndTheFit) {
  Problem p = worked_2x3();
  p.obs[2] = std::numeric_limits<double>::quiet_NaN();
  p.run();
  EXPECT_EQ(p.ifault, 0);
  EXPECT_FALSE(p.work.ipf_capped);
  EXPECT_TRUE(std::isnan(p.xfit[0]));
}

TEST(EmfitBounds, FullSizeProblemStaysInsideTheArrays) {
  // 100 cells, 100 parameters and the spare column 101; an incomplete table
  // of 100 observed cells summing the complete cells in a shuffled order.
  Problem p;
  p.nx = p.nj = p.npar = 100;
  p.conv = 1.0;
  p.maxem = 1;
  unsigned s = 12345;
  for (int i = 1; i <= 100; ++i) {
    p.filter[i - 1] = (i * 37) % 100 + 1;
    p.obs[i - 1] = 1.0 + i % 7;
    p.xfit[i - 1] = 1.0;
    for (int k = 1; k <= 100; ++k) {
      s = s * 1103515245u + 12345u;
      p.at(i, k) = static_cast<double>((s >> 16) % 3) - 1.0;
    }
  }
  p.run();
  EXPECT_EQ(p.ifault, 0);
  bool spare = false;
  for (int i = 1; i <= 100; ++i) spare = spare || p.at(i, 101) > 1e-5;
  EXPECT_TRUE(spare);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(std::isfinite(p.xfit[i]) && p.xfit[i] > 0.0);
}

}  // namespace
