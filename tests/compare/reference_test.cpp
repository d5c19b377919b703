// tabfit-compare against R's Poisson glm on the same cells
// (tests/compare/reference.R computed data/reference.tsv once): G2, df, X2,
// logLik, AIC, BIC and rank of every model, anova's difference, df and P of
// every consecutive pair, rstandard(type = "pearson"), hatvalues and the
// deviance residual of every cell, and
// every coefficient with its standard error and P, matched by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "compare/run.h"

namespace tabfit::testing {
namespace {

struct Case {
  std::string name;
  std::vector<std::string> args;
};

const Case kCases[] = {
    {"hec",
     {"--data", "tests/design/data/hec.csv", "--model", "Hair+Eye+Sex", "--model", "Hair*Eye+Sex",
      "--model", "Hair*Eye+Eye*Sex", "--model", "Hair*Eye*Sex"}},
    {"ucb",
     {"--data", "tests/design/data/ucb.tsv", "--model", "Admit+Gender+Dept", "--model",
      "Admit*Dept+Gender*Dept", "--model", "Admit*Gender+Admit*Dept+Gender*Dept"}},
    {"drugs",
     {"--data", "examples/drugs.csv", "--model", "A+C+M", "--model", "A*C+M", "--model",
      "A*C+A*M+C*M"}},
    {"mobility",
     {"--data", "examples/mobility.csv", "--omit-diagonal", "origin,destination", "--model",
      "origin+destination"}},
    // terms without their margins: R's columns, and the one R finds aliased left out
    {"layered",
     {"--data", "tests/design/data/layered.csv", "--model", "L+orig:dest", "--model",
      "L:orig+orig:dest", "--model", "L:orig+L:dest+orig:dest"}},
};

using Rows = std::vector<std::vector<std::string>>;

// The rows of the fixture for one case.
Rows reference_rows(const std::string& name) {
  std::ifstream in(std::string(TABFIT_SOURCE_DIR) + "/tests/compare/data/reference.tsv");
  Rows rows;
  std::string line, current;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string x; std::getline(s, x, '\t');) f.push_back(x);
    if (f[0] == "case") {
      current = f[1];
    } else if (current == name) {
      rows.push_back(f);
    }
  }
  return rows;
}

double num(const std::string& s) { return std::stod(s); }

// Agreement to 1e-7 relative, or 1e-9 absolute for figures near zero (a
// saturated fit's G2, P values in the far tail).
void expect_close(double ours, double r, const std::string& what) {
  EXPECT_NEAR(ours, r, 1e-9 + 1e-7 * std::fabs(r)) << what;
}

// The parts of a coefficient's name, "Hair=Brown:Eye=Blue" as R names it
// ("HairBrown:EyeBlue"), in order, since R orders an interaction's factors by
// their first main effects and tabfit-design by the formula's term.
std::vector<std::string> r_parts(const std::string& name) {
  if (name == "constant") return {"(Intercept)"};
  std::vector<std::string> parts(1);
  for (char c : name) {
    if (c == ':') {
      parts.emplace_back();
    } else if (c != '=') {
      parts.back() += c;
    }
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

std::vector<std::string> split_r_name(const std::string& r) {
  std::vector<std::string> parts(1);
  for (char c : r) {
    if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

std::string cell_key(const nlohmann::ordered_json& levels) {
  std::string s;
  for (const auto& [factor, level] : levels.items()) {
    s += (s.empty() ? "" : ",") + factor + "=" + level.get<std::string>();
  }
  return s;
}

TEST(Reference, AgreesWithRsGlm) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunResult run;
    const nlohmann::ordered_json doc = compare_json(c.args, &run);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::ordered_json& models = doc["models"];
    int nmodel = 0, ncell = 0, ncoef = 0, npair = 0;
    for (const auto& row : reference_rows(c.name)) {
      const int k = std::stoi(row[1]) - 1;
      const std::string at = c.name + " model " + row[1] + " ";
      if (row[0] == "model") {
        ++nmodel;
        const nlohmann::ordered_json& m = models[k];
        EXPECT_EQ(m["formula"], row[2]);
        expect_close(m["G2"], num(row[3]), at + "G2");
        EXPECT_EQ(m["df"], std::stoi(row[4])) << at;
        expect_close(m["X2"], num(row[5]), at + "X2");
        expect_close(m["loglik"], num(row[6]), at + "logLik");
        expect_close(m["AIC"], num(row[7]), at + "AIC");
        expect_close(m["BIC"], num(row[8]), at + "BIC");
        EXPECT_EQ(m["rank"], std::stoi(row[9])) << at;
      } else if (row[0] == "cell") {
        ++ncell;
        bool found = false;
        for (const auto& cell : models[k]["fit"]["cells"]) {
          if (cell_key(cell["levels"]) != row[2]) continue;
          found = true;
          if (row[3] == "NaN") {  // leverage 1: a saturated model
            EXPECT_TRUE(cell["adjusted"].is_null()) << at << row[2];
          } else {
            expect_close(cell["adjusted"], num(row[3]), at + row[2]);
          }
          expect_close(cell["leverage"], num(row[4]), at + row[2] + " leverage");
          // a saturated fit's residuals are its convergence, of the order of
          // 1e-7, where R's are 0
          const double dr = num(row[5]);
          EXPECT_NEAR(cell["deviance"].get<double>(), dr, 1e-6 + 1e-7 * std::fabs(dr))
              << at << row[2] << " deviance residual";
        }
        EXPECT_TRUE(found) << at << row[2];
      } else if (row[0] == "coef") {
        ++ncoef;
        bool found = false;
        for (const auto& p : models[k]["fit"]["parameters"]) {
          if (r_parts(p["name"]) != split_r_name(row[2])) continue;
          found = true;
          expect_close(p["estimate"], num(row[3]), at + row[2]);
          expect_close(p["se"], num(row[4]), at + row[2] + " se");
          expect_close(p["p"], num(row[5]), at + row[2] + " P");
        }
        EXPECT_TRUE(found) << at << row[2];
      } else if (row[0] == "anova") {
        const nlohmann::ordered_json& x = doc["comparisons"][npair++];
        EXPECT_EQ(x["smaller"], k + 1);
        EXPECT_EQ(x["larger"], std::stoi(row[2]));
        EXPECT_TRUE(x["nested"].get<bool>());
        expect_close(x["dG2"], num(row[3]), at + "dG2");
        EXPECT_EQ(x["ddf"], std::stoi(row[4])) << at;
        expect_close(x["p"], num(row[5]), at + "anova P");
      }
    }
    EXPECT_EQ(nmodel, static_cast<int>(models.size()));
    EXPECT_EQ(npair, static_cast<int>(doc["comparisons"].size()));
    EXPECT_GT(ncell, 0);
    EXPECT_GT(ncoef, 0);
  }
}

}  // namespace
}  // namespace tabfit::testing
