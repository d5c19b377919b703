// The pairs compared: --test I,J (any two models, the smaller first, a pair
// not nested listed without a test), --test all (every nested pair and no
// other), their Monte Carlo P values, and the words of --test refused.
//   Four models of the hair, eye and sex table: 1 = Hair+Eye+Sex lies in each
//   of the others, 2 = Hair*Eye+Sex in 3 = Hair*Eye+Eye*Sex, and 4 =
//   Hair*Sex+Eye (Hair:Sex, in no other) holds neither 2 nor 3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "compare/run.h"

namespace tabfit::testing {
namespace {

using Json = nlohmann::ordered_json;

const std::vector<std::string> kFour = {
    "--data",  "tests/design/data/hec.csv", "--model", "Hair+Eye+Sex", "--model", "Hair*Eye+Sex",
    "--model", "Hair*Eye+Eye*Sex",          "--model", "Hair*Sex+Eye"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The upper tail of chi-square on df degrees of freedom in closed form:
// exp(-x/2) sum_{k < df/2} (x/2)^k / k! for even df; for odd df,
// erfc(sqrt(x/2)) + exp(-x/2) sum_{k = 1}^{(df-1)/2} (x/2)^(k-1/2) / Gamma(k+1/2).
double chisq_upper(double x, int df) {
  const double h = x / 2.0;
  double sum = 0.0;
  if (df % 2 == 0) {
    for (int k = 0; k < df / 2; ++k) sum += std::exp(k * std::log(h) - h - std::lgamma(k + 1.0));
    return sum;
  }
  for (int k = 1; k <= (df - 1) / 2; ++k) {
    sum += std::exp((k - 0.5) * std::log(h) - h - std::lgamma(k + 0.5));
  }
  return std::erfc(std::sqrt(h)) + sum;
}

// (smaller, larger) of each comparison, the models numbered from 1.
std::vector<std::pair<int, int>> pairs_of(const Json& doc) {
  std::vector<std::pair<int, int>> out;
  for (const Json& c : doc["comparisons"]) out.emplace_back(c["smaller"], c["larger"]);
  return out;
}

TEST(Pairs, AGivenPairIsTestedFromTheModelsOwnFigures) {
  RunResult r;
  // 3,1 again, the other way round: listed once; 4,2, not nested: the earlier first
  const Json doc = compare_json(
      with(kFour, {"--test", "1,3", "--test", "4,1", "--test", "3,1", "--test", "4,2"}), &r);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::pair<int, int>> order = {{1, 3}, {1, 4}, {2, 4}};
  ASSERT_EQ(pairs_of(doc), order);
  const Json& m = doc["models"];
  for (int c = 0; c < 2; ++c) {
    const Json& x = doc["comparisons"][c];
    const Json& s = m[x["smaller"].get<int>() - 1];
    const Json& l = m[x["larger"].get<int>() - 1];
    EXPECT_TRUE(x["nested"].get<bool>());
    const double dg2 = s["G2"].get<double>() - l["G2"].get<double>();
    const int ddf = s["df"].get<int>() - l["df"].get<int>();
    EXPECT_NEAR(x["dG2"].get<double>(), dg2, 1e-12 * dg2);
    EXPECT_EQ(x["ddf"], ddf);
    const double p = chisq_upper(dg2, ddf);
    EXPECT_NEAR(x["p"].get<double>(), p, 1e-9 * p) << c;
  }
  EXPECT_EQ(doc["comparisons"][0]["ddf"], 12);  // 24 - 12 df: an even tail
  EXPECT_EQ(doc["comparisons"][1]["ddf"], 3);   // 24 - 21: an odd one
  const Json& apart = doc["comparisons"][2];
  EXPECT_FALSE(apart["nested"].get<bool>());
  for (const char* key : {"dG2", "ddf", "p", "simulated_p"}) {
    EXPECT_TRUE(apart[key].is_null()) << key;
  }

  const RunResult text = run_compare(
      with(kFour, {"--test", "1,3", "--test", "4,1", "--test", "3,1", "--test", "4,2"}));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(
      text.out.find("\nAnalysis of deviance (the pairs of --test)\n"
                    "  models      dG2 ddf        P\n"
                    "  1 in 3 147.9730  12 1.46e-25\n"
                    "  1 in 4   8.0928   3   0.0441\n"
                    "  2 vs 4 not nested: neither design's column space lies in the other's\n"),
      std::string::npos)
      << text.out;
}

// The consecutive pairs given as --test are the default's lines, the heading aside.
TEST(Pairs, TheConsecutivePairsGivenAreTheDefault) {
  const RunResult plain = run_compare(kFour);
  const RunResult given =
      run_compare(with(kFour, {"--test", "1,2", "--test", "2,3", "--test", "3,4"}));
  ASSERT_EQ(plain.status, 0) << plain.err;
  ASSERT_EQ(given.status, 0) << given.err;
  std::string expected = plain.out;
  const std::string heading = "Analysis of deviance (consecutive models)";
  const std::size_t at = expected.find(heading);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, heading.size(), "Analysis of deviance (the pairs of --test)");
  EXPECT_EQ(given.out, expected);
}

TEST(Pairs, AllListsEveryNestedPairAndNoOther) {
  RunResult r;
  const Json doc = compare_json(with(kFour, {"--test", "all"}), &r);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::pair<int, int>> nested = {{1, 2}, {1, 3}, {1, 4}, {2, 3}};
  EXPECT_EQ(pairs_of(doc), nested);
  for (const Json& c : doc["comparisons"]) EXPECT_TRUE(c["nested"].get<bool>());

  // written larger first, the pair is still found, smaller first
  const Json reversed = compare_json({"--data", "tests/design/data/hec.csv", "--model", "Hair*Eye",
                                      "--model", "Hair*Sex", "--model", "Hair", "--test", "all"});
  const std::vector<std::pair<int, int>> in_both = {{3, 1}, {3, 2}};
  EXPECT_EQ(pairs_of(reversed), in_both);

  const std::vector<std::string> apart = {
      "--data", "tests/design/data/hec.csv", "--model", "Hair*Eye", "--model", "Hair*Sex", "--test",
      "all"};
  const Json none = compare_json(apart);
  EXPECT_TRUE(none["comparisons"].is_array());
  EXPECT_TRUE(none["comparisons"].empty());
  const RunResult text = run_compare(apart);
  EXPECT_NE(text.out.find("\nAnalysis of deviance (every nested pair)\n"
                          "  no pair of the models is nested\n"),
            std::string::npos)
      << text.out;
}

// Each pair's Monte Carlo P is the same alone as with pairs that share its
// models: the tables of the smaller model refitted by the larger of each.
TEST(Pairs, SimulatedPairsSharingModelsKeepTheirOwnFigures) {
  const std::vector<std::string> sim = {"--simulate", "150", "--seed", "9", "--threads", "3"};
  RunResult r;
  const Json all = compare_json(with(with(kFour, sim), {"--test", "all"}), &r);
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(all["comparisons"].size(), 4u);
  for (const Json& c : all["comparisons"]) {
    const std::string pair =
        std::to_string(c["smaller"].get<int>()) + "," + std::to_string(c["larger"].get<int>());
    const Json alone = compare_json(with(with(kFour, sim), {"--test", pair}));
    ASSERT_EQ(alone["comparisons"].size(), 1u) << pair;
    EXPECT_TRUE(c["simulated_p"].is_number()) << pair;
    EXPECT_EQ(c["simulated_p"], alone["comparisons"][0]["simulated_p"]) << pair;
    EXPECT_EQ(c["simulated_samples"], 150) << pair;
  }
  // a pair not nested before a nested one: no simulated P of its own, and
  // the nested one's P in its place
  const Json mixed = compare_json(with(with(kFour, sim), {"--test", "2,4", "--test", "1,4"}));
  ASSERT_EQ(mixed["comparisons"].size(), 2u);
  EXPECT_TRUE(mixed["comparisons"][0]["simulated_p"].is_null());
  EXPECT_EQ(mixed["comparisons"][1]["simulated_p"], all["comparisons"][2]["simulated_p"]);
  char mc[32];
  std::snprintf(mc, sizeof mc, "%.4f", mixed["comparisons"][1]["simulated_p"].get<double>());
  const RunResult text = run_compare(with(with(kFour, sim), {"--test", "2,4", "--test", "1,4"}));
  EXPECT_NE(text.out.find("\n  1 in 4 8.0928   3 0.0441 " + std::string(mc) + "\n"),
            std::string::npos)
      << text.out;
  // the four differ: 1 in 4 and 2 in 3 are far from the others' 1/151
  EXPECT_GT(all["comparisons"][2]["simulated_p"].get<double>(), 0.02);
  EXPECT_GT(all["comparisons"][3]["simulated_p"].get<double>(), 0.3);
}

TEST(Pairs, BadWordsAreRefusedWithOneLine) {
  const struct {
    std::vector<std::string> test;
    std::string line;
  } cases[] = {
      {{"0,2"}, "--test '0,2': the models are numbered 1 to 4"},
      {{"1,9"}, "--test '1,9': the models are numbered 1 to 4"},
      {{"1,99999999999999999999"},
       "--test '1,99999999999999999999': the models are numbered 1 to 4"},
      {{"1,1"}, "--test '1,1': a model is compared with another, not with itself"},
      {{"x"}, "--test 'x': expected I,J (two model numbers) or all"},
      {{"1"}, "--test '1': expected I,J (two model numbers) or all"},
      {{"1,2,3"}, "--test '1,2,3': expected I,J (two model numbers) or all"},
      {{"+1,2"}, "--test '+1,2': expected I,J (two model numbers) or all"},
      {{"1,\x1b[2J"}, "--test '1,\\x1b[2J': expected I,J (two model numbers) or all"},
      {{"1,2", "all"}, "--test 'all' goes alone: it compares every nested pair"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = kFour;
    for (const std::string& t : c.test) args = with(args, {"--test", t});
    const RunResult r = run_compare(args);
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.err, "tabfit-compare: " + c.line + "\n");
    EXPECT_EQ(r.out, "") << c.line;
  }
  const RunResult one =
      run_compare({"--data", "tests/design/data/hec.csv", "--model", "Hair", "--test", "1,2"});
  EXPECT_EQ(one.status, 2);
  EXPECT_EQ(one.err, "tabfit-compare: --test '1,2': there is only one model\n");
}

}  // namespace
}  // namespace tabfit::testing
