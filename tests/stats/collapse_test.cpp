// The collapsed table's limits, the odds ratio and the proportions.
#include "stats/collapse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/limits.h"
#include "support/capture.h"

namespace tabfit::stats {
namespace {

// A collapse's outputs, each filled with what an earlier fit left.
struct Collapse {
  int ncell = -1;
  int code = -1;
  double coll[IMAX];
  Collapse() {
    for (double& v : coll) v = 7.0;
  }
};

TEST(CollapseTable, SizesBeyondTheStorageAreRefused) {
  // A scatter value above IMAX: code 2, with the largest value up to it and
  // an empty table; the computation writes nothing on the report.
  const int scatter[] = {1, 2, 101, 3};
  const double xfit[] = {1.0, 2.0, 3.0, 4.0};
  Collapse c;
  const std::string out = testing::capture_stdout(
      [&] { c.code = collapsetable(4, scatter, xfit, 4, c.ncell, c.coll); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(c.code, 2);
  EXPECT_EQ(c.ncell, 101);
  for (double v : c.coll) EXPECT_EQ(v, 0.0);

  // More scatter entries than the storage holds: code 1, nothing touched.
  for (int ncoll : {-1, kMaxCells + 1}) {
    Collapse d;
    d.code = collapsetable(ncoll, scatter, xfit, 4, d.ncell, d.coll);
    EXPECT_EQ(d.code, 1) << ncoll;
    EXPECT_EQ(d.ncell, -1) << ncoll;
    EXPECT_EQ(d.coll[0], 7.0) << ncoll;
  }
}

TEST(LogOddsRatio, HalfAddedOnlyWhenACellIsEmpty) {
  const int cells[] = {1, 2, 3, 4};
  const double zero[] = {10.0, 0.0, 5.0, 4.0};
  // (10.5 * 4.5) / 0.5 / 5.5
  EXPECT_NEAR(std::exp(logoddsratio(zero, cells)), 17.1818, 1e-4);
  EXPECT_DOUBLE_EQ(logoddsratio(zero, cells), std::log(47.25 / 2.75));
  // Whichever of the four is the empty one, all four get the half.
  struct Case {
    double t[4];
    double ratio;  // ((a d) / b) / c with the halves
  };
  const Case each[] = {
      {{0.0, 3.0, 4.0, 5.0}, ((0.5 * 5.5) / 3.5) / 4.5},
      {{2.0, 0.0, 4.0, 5.0}, ((2.5 * 5.5) / 0.5) / 4.5},
      {{2.0, 3.0, 0.0, 5.0}, ((2.5 * 5.5) / 3.5) / 0.5},
      {{2.0, 3.0, 4.0, 0.0}, ((2.5 * 0.5) / 3.5) / 4.5},
  };
  for (const Case& c : each) {
    EXPECT_EQ(logoddsratio(c.t, cells), std::log(c.ratio)) << c.t[0] << c.t[1] << c.t[2] << c.t[3];
  }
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

}  // namespace
}  // namespace tabfit::stats
