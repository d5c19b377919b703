// The fit summary: total of counts, mean observed cell size and rank; the
// figures the fit's reports keep whether or not they print; and the main fit
// of a complete table whose scoring stops away from the maximum.
#include "driver/fitreport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/fitresult.h"
#include "core/jobdata.h"
#include "support/capture.h"
#include "support/report_figures.h"

namespace tabfit::driver {
namespace {

JobData job;  // static: the record is large

std::string summary(int nx, int nj, int npar, int total, int rank) {
  set_defaults(job);
  job.nx = nx;
  job.nj = nj;
  job.npar = npar;
  FitResult r;
  r.total = total;
  r.rank = rank;
  return testing::capture_stdout([&] { fit_summary(job, r); });
}

TEST(FitSummary, FiguresWidenInALargerJob) {
  // 2e9 counts over 150 observed cells: the total takes i10, the mean (in
  // single precision 13333333) f11.2, the rank 1200 i4.
  EXPECT_EQ(summary(1500, 150, 1200, 2000000000, 1200),
            "  Total of cell counts    = 2000000000\n"
            "  Mean observed cell size = 13333333.00\n"
            "\n"
            "  Rank of design matrix   = 1200\n");
  // The same figures in a job of 100 cells and parameters: as before.
  EXPECT_EQ(summary(100, 100, 100, 2000000000, 100),
            "  Total of cell counts    = ******\n"
            "  Mean observed cell size = *********\n"
            "\n"
            "  Rank of design matrix   = 100\n");
}

// A fitted 2 x 2 table collapsed over its columns, with the odds ratio of no
// statement: the collapsed cells 1 + 2 and 3 + 4 are kept, and the tables
// printed only when asked; a scatter value above IMAX stops the run either way.
TEST(FitReports, KeepTheCollapsedTableWithoutPrinting) {
  for (bool print : {false, true}) {
    SCOPED_TRACE(print);
    set_defaults(job);
    job.nx = job.nj = job.nrow = 4;
    job.npar = 1;
    job.hold_cells(4);
    job.ncoll = 4;
    const int scatter[] = {1, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
      job.scatter[static_cast<std::size_t>(i)] = scatter[i];
      job.obs[static_cast<std::size_t>(i)] = i + 1.0;
    }
    Results results;
    results.fit.xfit = {1.0, 2.0, 3.0, 4.0};
    results.fit.yfit = results.fit.xfit;
    results.fit.beta = {0.0};
    results.fit.cov = {1.0};
    Outcome outcome;
    const std::string out =
        testing::capture_stdout([&] { outcome = fitreports(job, results, print); });
    EXPECT_EQ(outcome.ending, Ending::ok);
    EXPECT_TRUE(results.collapsed);
    EXPECT_EQ(results.ncell, 2);
    ASSERT_GE(results.coll.size(), 2u);
    EXPECT_EQ(results.coll[0], 3.0);
    EXPECT_EQ(results.coll[1], 7.0);
    EXPECT_EQ(out.find("Collapsed table") != std::string::npos, print) << out;
    EXPECT_EQ(out.empty(), !print);

    job.scatter[3] = 101;
    Results stopped;
    stopped.fit = results.fit;
    testing::capture_stdout([&] { outcome = fitreports(job, stopped, print); });
    EXPECT_EQ(outcome.ending, Ending::stopped);
    EXPECT_FALSE(stopped.collapsed);
  }
}

// A count of millions beside three counts of 1 under independence. The
// maximum has a closed form, row total x column total / total: 2.0, 2.0 and
// 4/(y + 3) beside the large count y. The designed method's scoring ends with
// those cells fitted at 1e-36 and rank 1 (its generalized inverse drops the
// directions of cells fitted so far below the large one): the report gives
// Newton's fit from its estimates, with one warning, and the chi-squares
// count the cell of 1 fitted at 1.3e-6 (its share of G2 is 27).
TEST(MainFit, LargeCountsGiveTheMaximumOfIndependence) {
  // the largest first count whose total is still an int: 2^31 - 1 - 3
  for (double y : {10.0, 1e3, 1e5, 2e6, 3e6, 3e7, 3e8, 2147483644.0}) {
    for (const char* method : {"", "fit em\n"}) {
      SCOPED_TRACE(std::to_string(y) + " " + method);
      char data[64];
      std::snprintf(data, sizeof data, "%.0f 1 1 1\n", y);
      const std::string script =
          std::string("model 4 3\n1 0 0\n1 0 1\n1 1 0\n1 1 1\n") + method + "data 4\n" + data;
      const testing::RunResult r = testing::run_program(TABFIT_BINARY, script);
      ASSERT_EQ(r.status, 0) << r.err;
      const std::map<std::string, std::string> fig = testing::read_report(r.out);
      const double n = y + 3.0, row = y + 1.0;
      const double mu11 = row * row / n, mu12 = 2.0 * row / n, mu22 = 4.0 / n;
      const double g2 =
          2.0 * (y * std::log(y / mu11) + 2.0 * std::log(1.0 / mu12) + std::log(1.0 / mu22));
      EXPECT_EQ(fig.at("rank"), "3");
      EXPECT_EQ(fig.at("df"), "1");
      EXPECT_NEAR(testing::number(fig.at("gibbs")), g2, testing::half_unit(fig.at("gibbs")));
      // scoring reaches the maximum up to 2e6 and stops away from it from 3e6
      EXPECT_EQ(r.err.find("scoring stopped away from the maximum") != std::string::npos, y >= 3e6)
          << r.err;
      EXPECT_EQ(r.err.find("fitted as zero"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace tabfit::driver
