// The Monte Carlo P values. The independence model of a sparse 2 x 2 table,
// whose simulated tables can all be enumerated: the exact P value of G2 and
// X2 under multinomial sampling from the fit is known, and the simulated one
// must fall within its Monte Carlo error. The figures do not depend on the
// threads, and refits that fail are counted and left out.
#include "compare/simulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "compare/analysis.h"
#include "compare/exact2x2.h"
#include "compare/run.h"

namespace tabfit::compare {
namespace {

const std::string kSparse = "tests/compare/data/sparse2x2.csv";

design::Options table_options(const std::string& data) {
  design::Options o;
  o.data = std::string(TABFIT_SOURCE_DIR) + "/" + data;
  return o;
}

TEST(Simulate, MatchesTheEnumeratedDistribution) {
  const int obs[4] = {6, 1, 2, 5};
  double p_g2, p_x2;
  testing::exact_p(obs, p_g2, p_x2);
  // far from the chi-square approximation's figures on so small a table
  ASSERT_GT(p_g2, 0.01);
  ASSERT_LT(p_g2, 0.2);

  std::vector<Model> models;
  models.push_back(build_model(table_options(kSparse), "A+B"));
  models.push_back(build_model(table_options(kSparse), "A*B"));
  auto work = std::make_unique<engine::Work>();
  for (Model& m : models) fit_model(m, *work);
  ASSERT_TRUE(models[0].fit.ok());
  const int n = 4000;
  SimulationSettings s;
  s.samples = n;
  s.seed = 20261226;
  s.threads = static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));
  const Simulation sim = simulate(models, {Pair{0, 1}}, s);
  ASSERT_EQ(sim.models[0].failed, 0);
  const double se_g2 = std::sqrt(p_g2 * (1 - p_g2) / n), se_x2 = std::sqrt(p_x2 * (1 - p_x2) / n);
  EXPECT_NEAR(sim.models[0].p[0], p_g2, 4 * se_g2) << "exact " << p_g2;
  EXPECT_NEAR(sim.models[0].p[1], p_x2, 4 * se_x2) << "exact " << p_x2;
  // A*B is saturated: the difference is A+B's G2, on the same tables
  EXPECT_EQ(sim.pairs[0].samples, n);
  EXPECT_NEAR(sim.pairs[0].p[0], sim.models[0].p[0], 1e-12);
}

TEST(Simulate, FailedRefitsAreCountedAndLeftOut) {
  std::vector<Model> models;
  models.push_back(build_model(table_options(kSparse), "A+B"));
  models.push_back(build_model(table_options(kSparse), "A*B"));
  auto work = std::make_unique<engine::Work>();
  for (Model& m : models) fit_model(m, *work);
  SimulationSettings s;
  s.samples = 6;
  s.threads = 2;
  const Simulation ok = simulate(models, {Pair{0, 1}}, s);
  EXPECT_EQ(ok.models[0].failed, 0);
  EXPECT_EQ(ok.models[1].failed, 0);
  // A criterion no step can meet: every refit ends at the iteration bound.
  s.conv = -1.0;
  s.tol = -1.0;
  const Simulation sim = simulate(models, {Pair{0, 1}}, s);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(sim.models[k].samples, 6);
    EXPECT_EQ(sim.models[k].failed, 6);
    EXPECT_TRUE(std::isnan(sim.models[k].p[0]));  // nothing left to count
  }
  EXPECT_EQ(sim.pairs[0].failed, 6);
}

TEST(Simulate, MonteCarloP) {
  // (1 + at or above) / (1 + counted); failed slots (-1) not counted
  EXPECT_DOUBLE_EQ(monte_carlo_p({1.0, 2.0, 3.0, -1.0}, 2.0), 3.0 / 4.0);
  EXPECT_DOUBLE_EQ(monte_carlo_p({1.0, 2.0 - 1e-12, 3.0}, 2.0), 3.0 / 4.0);  // a tie
  EXPECT_DOUBLE_EQ(monte_carlo_p({0.5, 1.0}, 9.0), 1.0 / 3.0);
}

TEST(Simulate, SameFiguresWhateverTheThreads) {
  using testing::run_compare;
  const std::vector<std::string> args = {"--data",       "tests/design/data/hec.csv",
                                         "--model",      "Hair+Eye+Sex",
                                         "--model",      "Hair*Eye+Sex",
                                         "--model",      "Hair*Sex+Eye",
                                         "--simulate",   "150",
                                         "--seed",       "42",
                                         "--format=json"};
  std::vector<std::string> one = args, four = args;
  one.insert(one.end(), {"--threads", "1"});
  four.insert(four.end(), {"--threads", "4"});
  const auto a = run_compare(one), b = run_compare(four);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  testing::keep_document(a.out);
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find("\"simulated\""), std::string::npos);
  // and another seed gives other figures
  std::vector<std::string> other = one;
  other[11] = "43";
  EXPECT_NE(run_compare(other).out, a.out);
}

}  // namespace
}  // namespace tabfit::compare
