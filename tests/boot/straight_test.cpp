// The bootstrap of a job beyond the hybrid method's sizes: its samples are
// refitted straight to the maximum from the main fit's estimates, and give
// the likelihood-ratio chi-squares the hybrid refits give, sample by sample
// (the same draws: the same seed).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boot/bootstrap.h"
#include "boot/random.h"
#include "core/jobdata.h"
#include "driver/bootreport.h"
#include "engine/fitjob.h"
#include "engine/tablefit.h"
#include "support/capture.h"
#include "support/dummy_job.h"

namespace tabfit::boot {
namespace {

JobData job;  // static: the record is large
engine::Work work;

// A 12 x 10 table (120 cells, beyond 100) under independence, dummy coded.
void make_job() {
  testing::make_dummy_job(job, {12, 10}, {{0}, {1}});
  job.nboot = 20;
}

// The samples' chi-squares, and the trace of their refits (scoring's, at
// print level 1: the hybrid refits have one, the straight ones none).
std::vector<double> chi_squares(const FitResult& main, std::string& trace) {
  Seeds seeds;
  seedrandom(seeds, 12345);
  BootResult out;
  job.iprint = 1;
  driver::BootTrace printer(job.iprint, nullptr);
  trace = testing::capture_stdout(
      [&] { EXPECT_EQ(bootstrap(job, main, work, seeds, out, &printer), 0); });
  job.iprint = 0;
  EXPECT_EQ(out.failed, 0);
  return out.gsq;
}

TEST(StraightBootstrap, SameChiSquaresAsTheHybridRefits) {
  make_job();
  ASSERT_TRUE(engine::goes_straight(job));
  const std::vector<char> all(static_cast<std::size_t>(job.npar), 1);
  const FitResult straight_main = engine::fit_job_straight(job, all, 2);
  ASSERT_TRUE(straight_main.ok());
  FitResult hybrid_main;
  testing::capture_stdout(
      [&] { hybrid_main = engine::fitjob(engine::main_problem(job), engine::Start{}, work); });
  ASSERT_TRUE(hybrid_main.ok() && hybrid_main.em_run);
  // a main fit by the hybrid method keeps the hybrid refits; one straight to the
  // maximum refits straight
  std::string straight_trace, hybrid_trace;
  const std::vector<double> straight = chi_squares(straight_main, straight_trace);
  const std::vector<double> hybrid = chi_squares(hybrid_main, hybrid_trace);
  EXPECT_LT(straight_trace.size() * 2, hybrid_trace.size());
  ASSERT_EQ(straight.size(), 20u);
  ASSERT_EQ(hybrid.size(), 20u);
  for (std::size_t b = 0; b < straight.size(); ++b) {
    EXPECT_GT(straight[b], 0.0);
    EXPECT_NEAR(straight[b], hybrid[b], 1e-6 * hybrid[b]) << "sample " << b + 1;
  }
}

}  // namespace
}  // namespace tabfit::boot
