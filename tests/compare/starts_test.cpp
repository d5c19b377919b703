// The choice among fits from random starts, on fabricated fits: a start that
// ends in a fault, at the bound on scoring's iterations, or with an observed
// cell of positive count fitted as zero fails, and the best of the others is
// the one of highest log-likelihood over every observed cell, whatever their
// G2 (which leaves out the cells fitted as zero); and the seeds of the starts.
#include "compare/starts.h"

#include <gtest/gtest.h>

#include <set>

#include "compare/model.h"

namespace tabfit::compare {
namespace {

const std::vector<double> kObs{10, 5, 0, 20};

FitResult fit(std::vector<double> yfit, double gsq) {
  FitResult f;
  f.scored = f.converged = true;
  f.yfit = std::move(yfit);
  f.gsq = gsq;
  return f;
}

TEST(Starts, FailedStartsAreCountedAndTheBestIsByTheLogLikelihoodOverEveryCell) {
  FitResult fault = fit({10, 5, 0, 20}, 0.0);
  fault.fault = 3;
  FitResult bound = fit({10, 5, 0, 20}, 0.0);
  bound.converged = false;
  // the observed count 5 fitted as zero: its G2 leaves that cell out and is the lowest
  const FitResult zero = fit({12, 1e-6, 0, 23}, 0.01);
  const FitResult near = fit({11, 4, 1e-9, 20}, 0.5);  // the best
  FitResult tied = near;
  tied.yfit[0] += 1e-9;  // within 1e-6 of the best's log-likelihood
  const FitResult worse = fit({13, 2, 0, 20}, 3.0);
  const std::vector<FitResult> fits{zero, fault, worse, near, bound, tied};
  std::vector<StartOutcome> outcomes;
  for (const FitResult& f : fits) outcomes.push_back(judge_start(f, kObs.data(), 4));
  EXPECT_EQ(outcomes[0].end, StartEnd::zero);
  EXPECT_EQ(outcomes[1].end, StartEnd::fault);
  EXPECT_EQ(outcomes[4].end, StartEnd::bound);
  EXPECT_DOUBLE_EQ(outcomes[3].loglik, poisson_loglik(kObs.data(), near.yfit.data(), 4));
  const StartsSummary s = choose_start(outcomes);
  EXPECT_EQ(s.tried, 6);
  EXPECT_EQ(s.best, 3);
  EXPECT_EQ(s.reached, 2);
  EXPECT_EQ(s.failed, 3);
  EXPECT_EQ(s.faults, 1);
  EXPECT_EQ(s.bounds, 1);
  EXPECT_EQ(s.zeros, 1);

  // every start failed: no best
  const StartsSummary none = choose_start({outcomes[0], outcomes[1], outcomes[4]});
  EXPECT_EQ(none.best, -1);
  EXPECT_EQ(none.failed, 3);
  EXPECT_EQ(none.reached, 0);
}

TEST(Starts, TheFirstStartIsTheSeedItselfAndTheOthersAreMixedFromIt) {
  EXPECT_EQ(start_seed(7, 1), 7);
  std::set<long> seen;
  for (long seed : {1L, 2L, 2147483647L}) {
    for (int k = 1; k <= 50; ++k) {
      const long s = start_seed(seed, k);
      EXPECT_GE(s, 1);
      EXPECT_LE(s, 2147483647L);
      EXPECT_EQ(s, start_seed(seed, k));
      seen.insert(s);
    }
  }
  // neighbouring seeds share no start beyond their first
  EXPECT_EQ(seen.size(), 150u);
}

}  // namespace
}  // namespace tabfit::compare
