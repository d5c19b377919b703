// The collapsed table, the scatter limit, the odds ratio and the proportions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/jobdata.h"
#include "driver/runstop.h"
#include "report/collapse.h"
#include "support/capture.h"

namespace tabfit::report {
namespace {

const char kHead[] =
    "\n"
    "  Collapsed table ------------ \n"
    "\n";

struct Collapse {
  int ncell = -1;
  double coll[IMAX];
  Collapse() {
    for (double& v : coll) v = 7.0;  // left over from an earlier fit
  }
  std::string run(int ncoll, const int* scatter, const double* xfit) {
    return testing::capture_stdout([&] { collapsetable(ncoll, scatter, xfit, ncell, coll); });
  }
};

TEST(CollapseTable, SumsFittedCountsByScatter) {
  // Cells 2 and 5 are left out, collapsed cell 3 receives nothing, cell 4
  // the sum of cells 4 and 6; every cell beyond is cleared.
  const int scatter[] = {1, 0, 2, 4, -1, 4};
  const double xfit[] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
  Collapse c;
  EXPECT_EQ(c.run(6, scatter, xfit), std::string(kHead) +
                                         "[ 1]      1.00\n"
                                         "[ 2]      3.00\n"
                                         "[ 3]       .00\n"
                                         "[ 4]     10.00\n");
  EXPECT_EQ(c.ncell, 4);
  const double expected[] = {1.0, 3.0, 0.0, 10.0};
  for (int k = 0; k < IMAX; ++k) EXPECT_EQ(c.coll[k], k < 4 ? expected[k] : 0.0) << k;
}

TEST(CollapseTable, NoCellKeptPrintsTheHeadingsOnly) {
  const int scatter[] = {0, -3, 0};
  const double xfit[] = {1.0, 2.0, 3.0};
  Collapse c;
  EXPECT_EQ(c.run(3, scatter, xfit), kHead);
  EXPECT_EQ(c.ncell, 0);
  for (double v : c.coll) EXPECT_EQ(v, 0.0);
}

TEST(CollapseTable, ScatterValueHundredIsTheLast) {
  const int scatter[] = {100, 1};
  const double xfit[] = {2.5, 1.0};
  Collapse c;
  const std::string out = c.run(2, scatter, xfit);
  EXPECT_EQ(c.ncell, 100);
  EXPECT_EQ(c.coll[99], 2.5);
  EXPECT_EQ(out.substr(out.size() - 2 * 15), "[99]       .00\n[**]      2.50\n");
}

TEST(CollapseTable, ScatterValueAboveHundredStopsTheRun) {
  // The message is the only output: no heading, no table.
  const int scatter[] = {1, 2, 101, 3};
  const double xfit[] = {1.0, 2.0, 3.0, 4.0};
  Collapse c;
  bool stopped = false;
  const std::string out = testing::capture_stdout([&] {
    try {
      collapsetable(4, scatter, xfit, c.ncell, c.coll);
    } catch (const RunStop&) {
      stopped = true;
    }
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(out, "  Scatter value > IMAX in collapse command\n");
}

TEST(LogOddsRatio, HalfAddedOnlyWhenACellIsEmpty) {
  const int cells[] = {1, 2, 3, 4};
  const double zero[] = {10.0, 0.0, 5.0, 4.0};
  // (10.5 * 4.5) / 0.5 / 5.5
  EXPECT_NEAR(std::exp(logoddsratio(zero, cells)), 17.1818, 1e-4);
  EXPECT_DOUBLE_EQ(logoddsratio(zero, cells), std::log(47.25 / 2.75));
  const double full[] = {2.0, 3.0, 4.0, 5.0};
  EXPECT_DOUBLE_EQ(logoddsratio(full, cells), std::log(10.0 / 12.0));
  // Cells taken in the order given: a = t(3), b = t(1), c = t(4), d = t(2).
  const int order[] = {3, 1, 4, 2};
  const double t[] = {2.0, 3.0, 5.0, 7.0};
  EXPECT_DOUBLE_EQ(logoddsratio(t, order), std::log(15.0 / 14.0));
}

TEST(Proportion, PropAndCaseStatistics) {
  const int ij[] = {1, 2};
  const double t[] = {3.0, 1.0};
  EXPECT_DOUBLE_EQ(proportion(t, ij, 1), 0.75);
  EXPECT_DOUBLE_EQ(proportion(t, ij, 2), 6.0 / 7.0);
  const int ji[] = {2, 1};
  EXPECT_DOUBLE_EQ(proportion(t, ji, 1), 0.25);
  EXPECT_DOUBLE_EQ(proportion(t, ji, 2), 2.0 / 5.0);
  // Two empty cells give 0, not 0 / 0.
  const double empty[] = {0.0, 0.0};
  EXPECT_EQ(proportion(empty, ij, 1), 0.0);
  EXPECT_EQ(proportion(empty, ij, 2), 0.0);
}

std::string report(const double* coll, int iodds, const int* oddscell, int iprop, int icase,
                   const int* propij) {
  return testing::capture_stdout(
      [&] { oddspropreport(coll, iodds, oddscell, iprop, icase, propij); });
}

TEST(OddsPropReport, OddsRatioAndProp) {
  // Prop and case both requested: only prop is printed.
  double coll[IMAX] = {10.0, 0.0, 5.0, 4.0};
  const int cells[] = {1, 2, 3, 4};
  const int ij[] = {4, 3};  // 4 / (4 + 5) = .444
  EXPECT_EQ(report(coll, 1, cells, 1, 1, ij),
            " --------------\n"
            "  OR     17.18\n"
            " --------------\n"
            " --------------\n"
            "\n"
            "  [ 4]\n"
            "---------  .444\n"
            "[ 4]+[ 3]\n"
            "\n"
            " --------------\n");
}

TEST(OddsPropReport, CaseAlone) {
  double coll[IMAX] = {3.0, 1.0};
  const int cells[] = {1, 2, 3, 4};
  const int ij[] = {1, 2};
  EXPECT_EQ(report(coll, 0, cells, 0, 1, ij),
            " --------------\n"
            "\n"
            " 2*[ 1]\n"
            "-----------  .857\n"
            "2*[ 1]+[ 2]\n"
            "\n"
            " --------------\n");
  EXPECT_EQ(report(coll, 0, cells, 0, 0, ij), "");
}

TEST(OddsPropReport, ProportionOfTwoEmptyCellsPrintsZero) {
  double coll[IMAX] = {};
  const int cells[] = {1, 2, 3, 4};
  const int ij[] = {1, 2};
  const std::string out = report(coll, 0, cells, 1, 0, ij);
  EXPECT_NE(out.find("\n---------  .000\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace tabfit::report
