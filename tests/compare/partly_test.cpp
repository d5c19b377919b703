// Partly classified counts (rows that leave a factor empty or NA) in
// tabfit-compare: each model's fit is the maximum-likelihood fit of missing
// at random that tabfit-design's job has, against the stored figures of an
// EM written in R (tests/design/reference_mar.R); the analysis of deviance
// of a model in the saturated one is the test of the model under missing at
// random; and what is refused for such a table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "compare/run.h"

namespace tabfit::testing {
namespace {

struct Reference {
  std::vector<double> fit;        // the job's G2 and df, G2 and df of missing at random
  std::vector<double> collapsed;  // N p(cell), the last factor fastest
};

std::map<std::string, Reference> read_reference() {
  std::ifstream in(std::string(TABFIT_SOURCE_DIR) + "/tests/design/data/mar.expect");
  std::map<std::string, Reference> figures;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind, table, model;
    words >> kind >> table >> model;
    std::vector<double> values;
    for (double v; words >> v;) values.push_back(v);
    if (kind == "fit") figures[table + " " + model].fit = values;
    if (kind == "collapsed") figures[table + " " + model].collapsed = values;
  }
  return figures;
}

void expect_relative(double got, double want, double tol, const std::string& what) {
  EXPECT_LE(std::fabs(got - want), tol * std::fabs(want)) << what << ": " << got << " for " << want;
}

struct Table {
  const char* name;
  std::vector<std::pair<std::string, std::vector<std::string>>> factors;  // in the file's order
  std::vector<std::string> models;                                        // the saturated last
};

// An observed cell's fit under the reference: the cases of its pattern times
// p summed over the complete cells it is seen as.
double reference_fit(const Table& t, const nlohmann::ordered_json& cell,
                     const std::vector<double>& collapsed, double pattern_cases, double total) {
  double p = 0.0;
  for (std::size_t c = 0; c < collapsed.size(); ++c) {
    std::size_t rest = c;
    bool seen = true;
    for (std::size_t k = t.factors.size(); k-- > 0;) {
      const auto& [name, levels] = t.factors[k];
      const std::string level = cell["levels"][name];
      seen = seen && (level == "." || level == levels[rest % levels.size()]);
      rest /= levels.size();
    }
    if (seen) p += collapsed[c] / total;
  }
  return pattern_cases * p;
}

TEST(PartlyClassified, EachFitIsTheMaximumOfMissingAtRandom) {
  const std::map<std::string, Reference> reference = read_reference();
  const Table tables[] = {
      {"visits",
       {{"V1", {"low", "mid", "high"}}, {"V2", {"low", "mid", "high"}}},
       {"V1+V2", "V1*V2"}},
      {"mar",
       {{"A", {"a1", "a2"}}, {"B", {"b1", "b2", "b3"}}, {"C", {"c1", "c2"}}},
       {"A+B+C", "A*C+B", "A*B+B*C", "A*B*C"}},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    std::vector<std::string> args{"--data", "tests/design/data/" + std::string(t.name) + ".csv"};
    for (const std::string& m : t.models) args.insert(args.end(), {"--model", m});
    const std::size_t last = t.models.size();
    for (std::size_t k = 1; k < last; ++k) {
      args.insert(args.end(), {"--test", std::to_string(k) + "," + std::to_string(last)});
    }
    RunResult run;
    const auto doc = compare_json(args, &run);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(doc["models"].size(), t.models.size());
    for (std::size_t k = 0; k < last; ++k) {
      const std::string& model = t.models[k];
      SCOPED_TRACE(model);
      const Reference& ref = reference.at(std::string(t.name) + " " + model);
      const auto& m = doc["models"][k];
      expect_relative(m["G2"].get<double>(), ref.fit[0], 1e-8, "G2");
      EXPECT_EQ(m["df"], static_cast<int>(ref.fit[1]));
      // the observed cells by pattern, with "." for a factor a cell sums over
      std::map<std::string, double> cases;
      double total = 0.0;
      for (const auto& c : m["fit"]["cells"]) {
        cases[c["levels"]["classified"]] += c["observed"].get<double>();
        total += c["observed"].get<double>();
      }
      EXPECT_EQ(cases.size(), std::string(t.name) == "mar" ? 5u : 4u);
      for (const auto& c : m["fit"]["cells"]) {
        const double want =
            reference_fit(t, c, ref.collapsed, cases[c["levels"]["classified"]], total);
        expect_relative(c["fitted"].get<double>(), want, 1e-8, c["levels"].dump());
      }
      if (k + 1 < last) {  // its test in the saturated model: missing at random's
        const auto& test = doc["comparisons"][k];
        EXPECT_EQ(test["smaller"], k + 1);  // models numbered from 1
        expect_relative(test["dG2"].get<double>(), ref.fit[2], 1e-8, "dG2");
        EXPECT_EQ(test["ddf"], static_cast<int>(ref.fit[3]));
      }
    }
  }
  // a cell of the text's labelled fit shows "." for the factor it sums over
  const RunResult text =
      run_compare({"--data", "tests/design/data/visits.csv", "--model", "V1+V2"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\n  none       .    .          24 "), std::string::npos) << text.out;
}

TEST(PartlyClassified, ThePlotIsRefused) {
  TempDir dir;
  const std::string svg = dir.file("partly.svg");
  const RunResult r =
      run_compare({"--data", "tests/design/data/partly.csv", "--model", "A*B", "--plot", svg});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "tabfit-compare: --plot is not drawn for partly classified counts: the mosaic shows a "
            "complete table, and theirs is not observed cell by cell\n");
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::ifstream(svg).good());
}

}  // namespace
}  // namespace tabfit::testing
