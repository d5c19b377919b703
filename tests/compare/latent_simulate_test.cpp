// Monte Carlo P values of models over a latent factor: each simulated table
// refitted from random starts, and the parametric bootstrap of the number
// of classes.
//   One class of a sparse 2 x 2 table is independence, whose simulated
//   tables can all be enumerated: its P value must fall within its Monte
//   Carlo error of the exact one. Goodman's role conflict data are two
//   classes beyond doubt (G2 78.36 on 5 df from one class to two): no table
//   drawn from one class comes near, and the P value is the least there is,
//   1 / (1 + the tables counted). A table drawn from one class
//   (data/oneclass5.csv, make_oneclass.py) gains G2 13.25 from a second
//   class, P 0.021 by chi-square on 5 df, which is not the reference
//   distribution of that test: the bootstrap's P is not small (0.058 from
//   1000 tables).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "compare/analysis.h"
#include "compare/exact2x2.h"
#include "compare/run.h"
#include "compare/simulate.h"

namespace tabfit::testing {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::vector<std::string> kRoleconOneTwo = {
    "--data",  "examples/rolecon.csv", "--latent", "X:2", "--model", "A+B+C+D",
    "--model", "X*(A+B+C+D)"};

TEST(LatentSimulate, OneClassMatchesTheEnumeratedDistribution) {
  const int obs[4] = {6, 1, 2, 5};
  double p_g2, p_x2;
  exact_p(obs, p_g2, p_x2);
  const int n = 3000;
  // one class: a latent factor of one level, or of two that the formula leaves out
  for (const auto& [latent, formula] : {std::pair<const char*, const char*>{"X:1", "X*(A+B)"},
                                        std::pair<const char*, const char*>{"X:2", "A+B"}}) {
    SCOPED_TRACE(formula);
    RunResult r;
    const Json doc = compare_json(
        {"--data", "tests/compare/data/sparse2x2.csv", "--latent", latent, "--model", formula,
         "--simulate", std::to_string(n), "--seed", "20261226", "--starts", "3"},
        &r);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json& m = doc["models"][0];
    EXPECT_EQ(m["starts"]["tried"], 3);  // fitted from starts, as a latent model
    EXPECT_EQ(m["classes"], 1);
    EXPECT_EQ(doc["simulation"]["refit_starts"], 3);
    ASSERT_EQ(m["simulated"]["samples"], n);
    ASSERT_EQ(m["simulated"]["failed"], 0);
    const double se_g2 = std::sqrt(p_g2 * (1 - p_g2) / n), se_x2 = std::sqrt(p_x2 * (1 - p_x2) / n);
    EXPECT_NEAR(m["simulated"]["G2_p"].get<double>(), p_g2, 4 * se_g2) << "exact " << p_g2;
    EXPECT_NEAR(m["simulated"]["X2_p"].get<double>(), p_x2, 4 * se_x2) << "exact " << p_x2;
  }
}

// The one test of the number of classes of a run of tables tables, one
// class in model 1 and two in model 2, whose difference in G2 is lr on ddf,
// the difference of the conventional free parameters of two classes and of
// one: its entry of the document, checked against the comparison's.
Json class_test(const std::vector<std::string>& args, int tables, double lr, int ddf) {
  RunResult r;
  const Json doc = compare_json(
      with(args, {"--simulate", std::to_string(tables), "--seed", "7", "--threads", "4"}), &r);
  EXPECT_EQ(r.status, 0) << r.err;
  if (!doc.contains("class_tests") || doc["class_tests"].size() != 1) {
    ADD_FAILURE() << "no one test of the number of classes: " << r.out;
    return Json::object();
  }
  const Json& t = doc["class_tests"][0];
  EXPECT_EQ(t["models"], Json::parse("[1, 2]"));
  EXPECT_EQ(t["classes"], Json::parse("[1, 2]"));
  EXPECT_NEAR(t["LR"].get<double>(), lr, 5e-5);
  EXPECT_EQ(t["ddf"], ddf);
  EXPECT_EQ(t["LR"], doc["comparisons"][0]["dG2"]);
  EXPECT_EQ(t["simulated_p"], doc["comparisons"][0]["simulated_p"]);
  EXPECT_EQ(t["samples"], tables);
  EXPECT_LT(t["failed"].get<int>(), tables / 4);
  Json out = t;
  out["chi_square_p"] = doc["comparisons"][0]["p"];
  return out;
}

// No table drawn from one class comes near the role conflict data's gain
// from a second: the P value is the least there is, 1 / (1 + the tables
// counted), with the class left out of the formula or given by --classes.
TEST(LatentSimulate, TwoClassesBeyondDoubtHaveTheLeastP) {
  const std::vector<std::string> by_classes = {
      "--data",  "examples/rolecon.csv", "--latent", "X:2",        "--classes", "1,2",
      "--model", "X*(A+B+C+D)",          "--model",  "X*(A+B+C+D)"};
  for (const std::vector<std::string>* args : {&kRoleconOneTwo, &by_classes}) {
    SCOPED_TRACE((*args)[5]);
    const int n = 100;
    const Json t = class_test(*args, n, 78.3643, (1 + 2 * 4) - 4);
    ASSERT_TRUE(t.contains("failed"));
    EXPECT_DOUBLE_EQ(t["simulated_p"].get<double>(), 1.0 / (1 + n - t["failed"].get<int>()));
  }
  // the text's table of the tests
  const RunResult text = run_compare(with(kRoleconOneTwo, {"--simulate", "20", "--seed", "7"}));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\nMonte Carlo P values: 20 tables per model, seed 7; each refit the "
                          "best of 10 starts, a model of one class from its first alone\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\nNumber of classes: bootstrap likelihood-ratio tests (tables drawn "
                          "from the fit of fewer classes)\n  models classes      LR ddf   MC P"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n  1 in 2  1 vs 2 78.3643   5 "), std::string::npos) << text.out;
}

// A table drawn from one class gains G2 13.25 from a second, P 0.039 by
// chi-square on 6 df (11 free parameters less 5, one of the two classes'
// estimates on the boundary counted among them), which is not its reference
// distribution: the bootstrap's P is not small.
TEST(LatentSimulate, OneClassDrawnIsNoEvidenceOfTwo) {
  const Json t = class_test({"--data", "tests/compare/data/oneclass5.csv", "--latent", "X:2",
                             "--model", "A+B+C+D+E", "--model", "X*(A+B+C+D+E)"},
                            200, 13.2542, (1 + 2 * 5) - 5);
  ASSERT_TRUE(t.contains("simulated_p"));
  EXPECT_GT(t["simulated_p"].get<double>(), 0.03);
  // the upper tail of chi-square on 6 df, e^-x/2 (1 + x/2 + (x/2)^2 / 2)
  const double half = 13.254210605435713 / 2;
  EXPECT_NEAR(t["chi_square_p"].get<double>(), std::exp(-half) * (1 + half + half * half / 2),
              1e-9);
}

// --classes gives each model its own levels of the latent factor: the same
// terms with more classes hold the model of fewer, whatever the order given;
// other terms with another number of classes are not nested.
TEST(LatentSimulate, ClassesOfEachModel) {
  RunResult r;
  const Json doc = compare_json({"--data", "examples/rolecon.csv", "--latent", "X:9", "--classes",
                                 "2,1,3", "--model", "X*(A+B+C+D)", "--model", "X*(A+B+C+D)",
                                 "--model", "X*(A+B+C)+D", "--test", "1,2", "--test", "2,3"},
                                &r);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(doc["models"][k]["latent_levels"], k == 0 ? 2 : k == 1 ? 1 : 3);
  EXPECT_NEAR(doc["models"][0]["G2"].get<double>(), 2.7199, 5e-5);
  EXPECT_NEAR(doc["models"][1]["G2"].get<double>(), 81.0842, 5e-5);
  const Json& c = doc["comparisons"];
  EXPECT_EQ(c[0]["nested"], true);
  EXPECT_EQ(c[0]["smaller"], 2);  // one class, in two
  EXPECT_EQ(c[0]["larger"], 1);
  EXPECT_EQ(c[0]["ddf"], 5);
  EXPECT_EQ(c[1]["nested"], false);
  const RunResult text =
      run_compare({"--data", "examples/rolecon.csv", "--latent", "X:9", "--classes", "2,1,3",
                   "--model", "X*(A+B+C+D)", "--model", "X*(A+B+C+D)", "--model", "X*(A+B+C)+D"});
  EXPECT_NE(text.out.find("\n  1 X*(A+B+C+D) (X:2) "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n  2 vs 3 not nested: different numbers of classes, and different "
                          "terms\n"),
            std::string::npos)
      << text.out;
}

TEST(LatentSimulate, SameFiguresWhateverTheThreads) {
  // three classes of four items: its refits from random starts fail and
  // reach different maxima, so a start seeded by the thread would show
  const std::vector<std::string> args = {"--data",       "examples/rolecon.csv",
                                         "--latent",     "X:3",
                                         "--classes",    "2,3",
                                         "--model",      "X*(A+B+C+D)",
                                         "--model",      "X*(A+B+C+D)",
                                         "--simulate",   "40",
                                         "--starts",     "4",
                                         "--seed",       "11",
                                         "--format=json"};
  const RunResult a = run_compare(with(args, {"--threads", "1"}));
  const RunResult b = run_compare(with(args, {"--threads", "4"}));
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.err, b.err);
  const Json doc = Json::parse(a.out);
  EXPECT_EQ(doc["class_tests"].size(), 1u);
  std::vector<std::string> other = with(args, {"--threads", "4"});
  other[14] = "12";
  EXPECT_NE(run_compare(other).out, a.out);
}

// Seed 2's one start of three classes fails: that model has no fit and no
// simulation, and no pair with it is tested; the other model is simulated.
TEST(LatentSimulate, AModelNotFittedIsNotSimulated) {
  RunResult r;
  const Json doc =
      compare_json({"--data", "examples/rolecon.csv", "--latent", "X:3", "--starts", "1", "--seed",
                    "2", "--model", "A+B+C+D", "--model", "X*(A+B+C+D)", "--simulate", "20"},
                   &r);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("cannot be had"), std::string::npos) << r.err;
  EXPECT_EQ(doc["models"][0]["simulated"]["samples"], 20);
  EXPECT_EQ(doc["models"][1]["fitted"], false);
  EXPECT_FALSE(doc["models"][1].contains("simulated"));
  EXPECT_TRUE(doc["comparisons"][0]["simulated_p"].is_null());
  EXPECT_EQ(doc["class_tests"], Json::array());
}

TEST(LatentSimulate, FailedRefitsAreCountedAndLeftOut) {
  tabfit::design::Options o;
  o.data = std::string(TABFIT_SOURCE_DIR) + "/examples/rolecon.csv";
  o.latent = {"X:2"};
  std::vector<compare::Model> models;
  models.push_back(compare::build_model(o, "A+B+C+D", 3));
  models.push_back(compare::build_model(o, "X*(A+B+C+D)", 3));
  auto work = std::make_unique<engine::Work>();
  for (compare::Model& m : models) compare::fit_model(m, *work);
  ASSERT_TRUE(models[1].fitted());
  compare::SimulationSettings s;
  s.samples = 5;
  s.threads = 2;
  s.starts = 3;
  const compare::Simulation ok = simulate(models, {compare::Pair{0, 1}}, s);
  EXPECT_EQ(ok.models[0].failed, 0);
  EXPECT_LT(ok.pairs[0].failed, 5);
  // a criterion no pass can meet: every start of every refit ends at the bound
  s.conv = -1.0;
  const compare::Simulation sim = simulate(models, {compare::Pair{0, 1}}, s);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(sim.models[k].samples, 5);
    EXPECT_EQ(sim.models[k].failed, 5);
    EXPECT_TRUE(std::isnan(sim.models[k].p[0]));
  }
  EXPECT_EQ(sim.pairs[0].failed, 5);
}

TEST(LatentSimulate, Refusals) {
  const struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {with(kRoleconOneTwo, {"--simulate", "0"}),
       "tabfit-compare: --simulate '0': expected a whole number from 1 to 1000000"},
      {{"--data", "examples/rolecon.csv", "--model", "A+B", "--classes", "1"},
       "tabfit-compare: --classes needs --latent"},
      {with(kRoleconOneTwo, {"--classes", "1,2,3"}),
       "tabfit-compare: --classes '1,2,3': 3 number(s) of classes for 2 model(s)"},
      {with(kRoleconOneTwo, {"--classes", "0,2"}),
       "tabfit-compare: --classes '0,2': expected a number of classes from 1 to 1000"},
      {with(kRoleconOneTwo, {"--classes", "1,,2"}),
       "tabfit-compare: --classes '1,,2': expected a number of classes"},
      {with(kRoleconOneTwo, {"--latent", "Y:2", "--classes", "1,2"}),
       "tabfit-compare: --classes '1,2': it sets the levels of the one latent factor"},
      // a million tables from 500 starts: refused before the fits
      {with(kRoleconOneTwo, {"--simulate", "1000000", "--starts", "500"}),
       "tabfit-compare: --simulate 1000000 with --starts 500: the refits over latent factors "
       "would take up to 3.2e+12 units of work"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const RunResult r = run_compare(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace tabfit::testing
