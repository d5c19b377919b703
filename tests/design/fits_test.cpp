// Three real tables as long CSV files: the scripts tabfit-design writes for a
// formula, fitted by tabfit, give the G2, X2, df, rank and estimates with
// standard errors that tests/design/reference_fits.py computed for the same
// formula without either program (its own cell order and coding, a Newton
// fit). Figures are compared at the precision the report prints them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "design/run.h"

namespace tabfit::testing {
namespace {

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// The figures of a report by the keys of the .expect files.
std::map<std::string, std::string> report_figures(const std::string& report) {
  std::map<std::string, std::string> fig;
  std::istringstream in(report);
  bool params = false;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = words(line);
    if (line.find("Chi-square =") != std::string::npos && w.size() >= 4) {
      // "Gibbs Chi-square = 5.32" splits into four words, so w[3] is the figure. A chi-square line
      // that opens with neither Gibbs nor Pearson is filed as "ft", which the test does not
      // compare.
      fig[w[0] == "Gibbs" ? "gibbs" : w[0] == "Pearson" ? "pearson" : "ft"] = w[3];
    } else if (w.size() == 3 && w[0] == "df") {
      fig["df"] = w[2];
    } else if (line.find("Rank of design matrix") != std::string::npos) {
      fig["rank"] = w.back();
    } else if (line.find("Full Table -------") != std::string::npos) {
      // Bracketed lines count as parameters only after this heading; the flag is never cleared, so
      // a later line with the same number overwrites the earlier figures.
      params = true;
    } else if (params && line.rfind("[", 0) == 0 && line.size() > 4) {
      // atoi skips blanks after the bracket, so "[  3]" and "[3]" both give the key number 3.
      const std::string k = std::to_string(std::atoi(line.c_str() + 1));
      const std::vector<std::string> v = words(line.substr(line.find(']') + 1));
      if (v.size() >= 2) {
        fig["param " + k + " est"] = v[0];
        fig["param " + k + " se"] = v[1];
      }
    }
  }
  return fig;
}

// Half a unit of the last printed decimal, the most that rounding can move a figure: "12.34" gives
// 0.005 and "7" gives 0.5.
double half_unit(const std::string& printed) {
  const std::size_t point = printed.find('.');
  const int decimals = point == std::string::npos ? 0 : int(printed.size() - point - 1);
  return 0.5 * std::pow(10.0, -decimals);
}

struct Table {
  // Picks the .expect file and also names the test case, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::vector<std::string> args;
  const char* warning;  // expected on standard error, or ""
};

class Fit : public ::testing::TestWithParam<Table> {};

TEST_P(Fit, TabfitGivesTheIndependentFigures) {
  const Table& t = GetParam();
  const RunResult design = run_design(t.args, kDesignData);
  ASSERT_EQ(design.status, 0) << design.err;
  // An empty warning demands a silent standard error; otherwise the text need only occur somewhere
  // in it.
  if (*t.warning) {
    EXPECT_NE(design.err.find(t.warning), std::string::npos) << design.err;
  } else {
    EXPECT_EQ(design.err, "");
  }
  const RunResult fit = run_program(TABFIT_BINARY, design.out);
  ASSERT_EQ(fit.status, 0) << fit.err;
  // Leaves off the first letter to match both "Error" and "error".
  EXPECT_EQ(fit.out.find("rror"), std::string::npos) << fit.out;
  const std::map<std::string, std::string> fig = report_figures(fit.out);

  std::istringstream expect(read_file(kDesignData + "/" + t.name + ".expect"));
  int compared = 0;
  for (std::string line; std::getline(expect, line);) {
    // After a # comment is cut off, the last word is the value and the words before it form the
    // key: "param 3 est 0.52" gives "param 3 est" and 0.52.
    std::vector<std::string> w = words(line.substr(0, line.find('#')));
    if (w.empty()) continue;
    const double value = std::strtod(w.back().c_str(), nullptr);
    w.pop_back();
    std::string key;
    for (const std::string& s : w) key += (key.empty() ? "" : " ") + s;
    if (key.find("_p") != std::string::npos || key == "ft" || key == "total") continue;
    auto it = fig.find(key);
    ASSERT_NE(it, fig.end()) << t.name << ": the report shows no " << key;
    // The tiny factor leaves room for binary rounding when a value lies exactly on the half unit.
    EXPECT_NEAR(std::strtod(it->second.c_str(), nullptr), value,
                half_unit(it->second) * (1.0 + 1e-6))
        << t.name << ": " << key << " printed as " << it->second;
    ++compared;
  }
  // Without this, an empty .expect file would pass with nothing compared.
  EXPECT_GT(compared, 10) << "no figures in " << t.name << ".expect";
}

// In teen, omitting the male cells leaves that concern with females only, so its interaction
// column repeats its main-effect column and is left out with the warning.
INSTANTIATE_TEST_SUITE_P(
    RealTables, Fit,
    ::testing::Values(Table{"hec", {"--data", "hec.csv", "--model", "Hair*Eye + Sex"}, ""},
                      Table{"ucb",
                            {"--data", "ucb.tsv", "--model", "Admit*Dept + Gender*Dept", "--coding",
                             "effect", "--reference", "Dept=A"},
                            ""},
                      Table{"teen",
                            {"--data", "teen.csv", "--model", "concern*sex + concern*age + sex*age",
                             "--reference", "concern=Nothing", "--omit",
                             "concern=Menstrual problems,sex=Male"},
                            "1 column(s) left out, fixed by the cells kept or by earlier columns: "
                            "concern=Menstrual problems:sex=Female"}),
    [](const ::testing::TestParamInfo<Table>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabfit::testing
