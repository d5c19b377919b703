// tabfit-compare on a sparse table: the 2 x 3 x 3 table whose A x B margin is
// zero at (a2, b3). Under no three-way interaction the maximum-likelihood
// estimate does not exist; the extended fit is R's glm on the 15 other cells
// (tests/engine/extended_reference.R), on 2 df (Bishop, Fienberg and
// Holland's count: 4 - 3 cells + 1 parameter), A=a2:B=b3 not estimable and
// running to -inf; the saturated model has 0 df and no P.
#include <gtest/gtest.h>

#include <string>

#include "compare/run.h"
#include "stats/tail.h"

namespace tabfit::testing {
namespace {

const std::string kZeroMargin = "tests/compare/data/zeromargin.csv";
const char* kNoThreeWay = "A*B + A*C + B*C";

TEST(Sparse, TheExtendedFitItsDfAndItsParameters) {
  RunResult run;
  const auto doc =
      compare_json({"--data", kZeroMargin, "--model", kNoThreeWay, "--model", "A*B*C"}, &run);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto& m = doc["models"][0];
  EXPECT_EQ(m["df"], 2);
  EXPECT_EQ(m["df_cells_minus_rank"], 4);
  EXPECT_EQ(m["cells_fitted_zero"], 3);
  EXPECT_EQ(m["rank"], 13);
  EXPECT_NEAR(m["G2"].get<double>(), 8.8427421849032903, 1e-8);
  EXPECT_NEAR(m["G2_p"].get<double>(), 0.012017743546052499, 1e-10);
  EXPECT_NEAR(m["X2_p"].get<double>(), stats::chisq_upper(8.4609217187814938, 2), 1e-10);
  // R's logLik on the cells off the face; AIC with the 13 parameters identified there
  const double loglik = m["loglik"].get<double>();
  EXPECT_NEAR(m["AIC"].get<double>(), -2 * loglik + 26, 1e-9);
  for (const auto& c : m["fit"]["cells"]) {
    if (c["levels"]["A"] == "a2" && c["levels"]["B"] == "b3") {
      EXPECT_EQ(c["fitted"], 0.0);
      EXPECT_TRUE(c["pearson"].is_null());
    }
  }
  int not_estimable = 0;
  for (const auto& p : m["fit"]["parameters"]) {
    ASSERT_TRUE(p.contains("estimable")) << p["name"];
    if (p["estimable"].get<bool>()) {
      EXPECT_TRUE(p["se"].is_number()) << p["name"];
      EXPECT_FALSE(p.contains("direction")) << p["name"];
      continue;
    }
    ++not_estimable;
    EXPECT_EQ(p["name"], "A=a2:B=b3");
    EXPECT_EQ(p["direction"], "-inf");
    for (const char* key : {"estimate", "se", "z", "p"}) EXPECT_TRUE(p[key].is_null()) << key;
  }
  EXPECT_EQ(not_estimable, 1);
  const auto& params = m["fit"]["parameters"];
  EXPECT_NEAR(params[12]["estimate"].get<double>(), -0.089108902849304839, 1e-8);  // B=b3:C=c2
  EXPECT_NEAR(params[12]["se"].get<double>(), 0.84216866759900078, 1e-8);
  // the saturated model: the other cells fitted exactly, 0 df, no P
  const auto& s = doc["models"][1];
  EXPECT_EQ(s["df"], 0);
  EXPECT_EQ(s["cells_fitted_zero"], 3);
  EXPECT_TRUE(s["G2_p"].is_null());
  EXPECT_TRUE(s["converged"].get<bool>());
  // the pair: the difference of the two df
  const auto& c = doc["comparisons"][0];
  EXPECT_EQ(c["ddf"], 2);
  EXPECT_NEAR(c["p"].get<double>(), 0.012017743546052499, 1e-10);
  // a warning of each kind for each model, one line each
  EXPECT_EQ(m["warnings"].size(), 2u);
  EXPECT_EQ(s["warnings"].size(), 2u);
}

TEST(Sparse, TheTextSaysWhatIsNotEstimable) {
  const RunResult run = run_compare({"--data", kZeroMargin, "--model", kNoThreeWay});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  A=a2:B=b3 not estimable (-inf)\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("[n]"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("3 cell(s) fitted as zero"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("1 parameter(s) not estimable"), std::string::npos) << run.err;
}

// Tables drawn from the extended fit keep the face's cells at zero, and each
// refit finds its own face: no refit fails, on one thread or several (GLPK
// on each at once), with the same figures.
TEST(Sparse, MonteCarloFromTheExtendedFit) {
  const std::vector<std::string> args = {"--data", kZeroMargin,  "--model", kNoThreeWay, "--model",
                                         "A*B*C",  "--simulate", "200",     "--seed",    "7"};
  auto one = args, three = args;
  one.insert(one.end(), {"--threads", "1"});
  three.insert(three.end(), {"--threads", "3"});
  const auto a = compare_json(one), b = compare_json(three);
  ASSERT_TRUE(a.contains("models"));
  EXPECT_EQ(a, b);
  const auto& sim = a["models"][0]["simulated"];
  EXPECT_EQ(sim["samples"], 200);
  EXPECT_EQ(sim["failed"], 0);
  EXPECT_TRUE(a["comparisons"][0]["simulated_p"].is_number());
  EXPECT_TRUE(a["models"][1]["simulated"]["G2_p"].is_null());  // 0 df: no test of fit
}

}  // namespace
}  // namespace tabfit::testing
