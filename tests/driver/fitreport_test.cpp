// The fit summary: total of counts, mean observed cell size and rank.
#include "driver/fitreport.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fitresult.h"
#include "core/jobdata.h"
#include "support/capture.h"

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

}  // namespace
}  // namespace tabfit::driver
