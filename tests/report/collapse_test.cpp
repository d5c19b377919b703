// The collapsed table and the scatter limit.
#include "report/collapse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/limits.h"
#include "stats/collapse.h"
#include "support/capture.h"
#include "support/sizes.h"

namespace tabfit::report {
namespace {

using stats::collapsetable;

const char kHead[] =
    "\n"
    "  Collapsed table ------------ \n"
    "\n";

// The table computed, then printed; code the result of collapsetable.
struct Collapse {
  int ncell = -1;
  int code = -1;
  double coll[IMAX];
  Collapse() {
    for (double& v : coll) v = 7.0;  // left over from an earlier fit
  }
  // nx: the complete cells of xfit; by default one for each scatter entry.
  std::string run(int ncoll, const int* scatter, const double* xfit, int nx = -1) {
    code = collapsetable(ncoll, scatter, xfit, nx < 0 ? ncoll : nx, ncell, coll);
    return testing::capture_stdout([&] { printcollapsed(ncell, coll); });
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
  EXPECT_EQ(c.code, 0);
  EXPECT_EQ(c.ncell, 4);
  const double expected[] = {1.0, 3.0, 0.0, 10.0};
  for (int k = 0; k < IMAX; ++k) EXPECT_EQ(c.coll[k], k < 4 ? expected[k] : 0.0) << k;
}

// A collapse statement may give more entries than the table has cells: those
// entries name collapsed cells (ncell counts them) but add nothing to them.
TEST(CollapseTable, EntriesBeyondTheCompleteCellsAddNothing) {
  const int scatter[] = {1, 2, 1, 3};
  const double xfit[] = {1.5, 2.0};
  Collapse c;
  c.run(4, scatter, xfit, 2);
  EXPECT_EQ(c.code, 0);
  EXPECT_EQ(c.ncell, 3);
  EXPECT_EQ(c.coll[0], 1.5);
  EXPECT_EQ(c.coll[1], 2.0);
  EXPECT_EQ(c.coll[2], 0.0);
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

TEST(PrintCollapsed, CellHundredAndLargeSumsWidenInALargerJob) {
  // The collapsed table keeps at most 100 cells, but its sums of a large
  // table do not fit f9.2: 1.5e8 takes twelve columns, and so do all rows.
  double coll[IMAX];
  for (double& v : coll) v = 2.5;
  coll[IMAX - 1] = 1.5e8;
  const std::string out =
      testing::capture_stdout([&] { printcollapsed(IMAX, coll, io::Widths::grow); });
  const std::string first = "[  1]         2.50\n";
  const std::string last = "[100] 150000000.00\n";
  ASSERT_EQ(out.size(), sizeof kHead - 1 + IMAX * first.size());
  EXPECT_EQ(out.substr(sizeof kHead - 1, first.size()), first);
  EXPECT_EQ(out.substr(out.size() - last.size()), last);
}

}  // namespace
}  // namespace tabfit::report
