// Models over a latent factor, fitted from random starts: Goodman's two
// latent classes of Stouffer and Toby's role conflict data (G2 = 2.72 on 6
// df) as the best of ten starts, three classes whose failed starts are
// counted and not chosen, a model every start of which fails, the same
// output from the same seed, the residuals of the observed cells, and what
// is refused for such models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "compare/run.h"

namespace tabfit::testing {
namespace {

const std::vector<std::string> kRolecon{"--data", "examples/rolecon.csv", "--model", "X*(A+B+C+D)"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(Latent, TwoClassesReachGoodmansFitAndTheReportCountsTheStarts) {
  for (const char* seed : {"1", "5", "123"}) {
    SCOPED_TRACE(seed);
    const std::vector<std::string> args =
        with(kRolecon, {"--latent", "X:2", "--starts", "10", "--seed", seed});
    const RunResult r = run_compare(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("tabfit-compare: examples/rolecon.csv, 16 cells, total 216\n"),
              std::string::npos);
    std::smatch line;
    const std::regex counted("\n  model 1: best of 10 random starts \\(seed " + std::string(seed) +
                             "\\): ([0-9]+) reached it, ([0-9]+) failed; the best drawn with "
                             "seed [0-9]+\n");
    ASSERT_TRUE(std::regex_search(r.out, line, counted)) << r.out;
    const int reached = std::stoi(line[1]), failed = std::stoi(line[2]);
    EXPECT_GE(reached, 1);
    EXPECT_LE(reached + failed, 10);

    const auto doc = compare_json(args);
    const auto& m = doc["models"][0];
    EXPECT_NEAR(m["G2"].get<double>(), 2.72, 0.005);
    EXPECT_EQ(m["df"], 6);
    EXPECT_EQ(m["rank"], 10);
    EXPECT_EQ(m["starts"]["tried"], 10);
    EXPECT_EQ(m["starts"]["seed"], std::stol(seed));
    EXPECT_EQ(m["starts"]["reached_best"], reached);
    EXPECT_EQ(m["starts"]["failed"], failed);
    // the cells are the observed ones, over A, B, C and D
    ASSERT_EQ(m["fit"]["cells"].size(), 16u);
    EXPECT_EQ(m["fit"]["cells"][0]["levels"].size(), 4u);
    EXPECT_EQ(m["fit"]["cells"][15]["observed"], 20.0);
    // the leverages (1 - (pearson / adjusted)^2) of the observed cells add up
    // to the parameters: the trace of the hat matrix
    double leverage = 0.0;
    for (const auto& c : m["fit"]["cells"]) {
      ASSERT_TRUE(c["adjusted"].is_number()) << c;
      const double q = c["pearson"].get<double>() / c["adjusted"].get<double>();
      leverage += 1 - q * q;
    }
    EXPECT_NEAR(leverage, 10.0, 1e-6);
  }
}

TEST(Latent, TenStartsAreTheDefaultAndTheSameSeedGivesTheSameOutput) {
  const std::vector<std::string> args = with(kRolecon, {"--latent", "X:2", "--seed", "9"});
  const RunResult a = run_compare(args), b = run_compare(args);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find("best of 10 random starts (seed 9)"), std::string::npos);
  // without --seed, seed 1
  EXPECT_NE(run_compare(with(kRolecon, {"--latent", "X:2"})).out.find("(seed 1)"),
            std::string::npos);
  const auto doc = compare_json(with(kRolecon, {"--latent", "X:2", "--seed", "10"}));
  EXPECT_NE(compare_json(args)["models"][0]["starts"]["best_seed"],
            doc["models"][0]["starts"]["best_seed"]);
}

// Three classes of four items: 15 parameters for 16 cells, one of them not
// identified; scoring from seed 1's twenty starts ends in faults and in
// cells of positive count fitted as zero, and the best of the rest has G2
// 0.3869 on 1 df: the latent class model's conventional 2 + 3 x 4 free
// parameters, of which the information identifies one fewer (its rank 14).
TEST(Latent, FailedStartsAreCountedAndNotChosen) {
  RunResult r;
  const auto doc =
      compare_json(with(kRolecon, {"--latent", "X:3", "--starts", "20", "--seed", "1"}), &r);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto& m = doc["models"][0];
  const auto& s = m["starts"];
  EXPECT_EQ(s["tried"], 20);
  EXPECT_GE(s["faults"].get<int>(), 1);
  EXPECT_GE(s["zero_cells"].get<int>(), 1);
  EXPECT_EQ(s["failed"].get<int>(),
            s["faults"].get<int>() + s["at_bound"].get<int>() + s["zero_cells"].get<int>());
  EXPECT_LE(s["failed"].get<int>() + s["reached_best"].get<int>(), 20);
  EXPECT_NEAR(m["G2"].get<double>(), 0.3869, 5e-5);
  EXPECT_EQ(m["df"], 1);
  EXPECT_EQ(m["rank"], 14);
  for (const auto& c : m["fit"]["cells"]) EXPECT_GT(c["fitted"].get<double>(), 1e-5);
}

// Seed 2's one start of three classes ends in a fault: the model has no
// fit, and the other model, which leaves the latent factor out (one class:
// independence, G2 = 81.08 on 11 df in Goodman's table), is still reported.
TEST(Latent, EveryStartFailedIsAModelNotFittedAndStatus1) {
  RunResult r;
  const std::vector<std::string> args = {"--data",   "examples/rolecon.csv",
                                         "--latent", "X:3",
                                         "--starts", "1",
                                         "--seed",   "2",
                                         "--model",  "A+B+C+D",
                                         "--model",  "X*(A+B+C+D)"};
  const RunResult text = run_compare(args);
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("  2 X*(A+B+C+D)  15 not fitted: every one of its 1 random starts "
                          "failed: 1 ended in a fault\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  model 2: best of 1 random starts (seed 2): 0 reached it, 1 failed\n"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.err,
            "tabfit-compare: model 2 (X*(A+B+C+D)): every one of its 1 random starts failed: 1 "
            "ended in a fault\n");
  const auto doc = compare_json(args, &r);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(doc["models"][0]["fitted"], true);
  EXPECT_NEAR(doc["models"][0]["G2"].get<double>(), 81.08, 0.005);
  EXPECT_EQ(doc["models"][0]["df"], 11);
  EXPECT_EQ(doc["models"][1]["fitted"], false);
  EXPECT_TRUE(doc["models"][1]["fault"]["code"].is_null());
  EXPECT_TRUE(doc["models"][1]["starts"]["best_seed"].is_null());
}

// Nesting is by the complete table's designs, and the degrees of freedom
// of a test are those of the parameters the observed cells identify.
TEST(Latent, NestedModelsAreTestedOverTheObservedCells) {
  RunResult r;
  const auto doc = compare_json({"--data", "examples/rolecon.csv", "--latent", "X:2", "--model",
                                 "X*(A+B+C)+D", "--model", "X*(A+B+C+D)"},
                                &r);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto& c = doc["comparisons"][0];
  EXPECT_EQ(c["nested"], true);
  EXPECT_EQ(c["ddf"], 1);
  EXPECT_NEAR(c["dG2"].get<double>(),
              doc["models"][0]["G2"].get<double>() - doc["models"][1]["G2"].get<double>(), 1e-9);
}

TEST(Latent, Refusals) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {with(kRolecon, {"--latent", "X:2", "--plot", "x.svg"}),
       "tabfit-compare: --plot is not drawn for models with --latent"},
      {{"--data", "examples/rolecon.csv", "--model", "A*B", "--starts", "3"},
       "tabfit-compare: --starts needs --latent"},
      {{"--data", "examples/rolecon.csv", "--model", "A*B", "--seed", "3"},
       "tabfit-compare: --seed needs --simulate or --latent"},
      {with(kRolecon, {"--latent", "X:2", "--starts", "0"}), "tabfit-compare: --starts"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_compare(c.args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace tabfit::testing
