// The example jobs of examples/: each runs cleanly, and its report shows the
// figures of examples/NAME.expect, which examples/reference_fits.py computed
// without the program (Newton and EM fits written for the purpose, gene
// counting, closed forms, delta-method standard errors for the bootstrap).
//
// A figure is found in the report by a key (see read_report) and compared at
// the precision the report prints it: within half a unit of its last printed
// digit, or within an explicit "tol X" (plus that half unit) for the
// bootstrap's sampling figures. The program runs with its clock frozen, so
// the bootstrap's samples are the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/capture.h"

namespace tabfit::testing {
namespace {

const std::string kExamples = std::string(TABFIT_SOURCE_DIR) + "/examples";

std::vector<std::string> example_names() { return job_names(kExamples); }

std::vector<std::string> split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  std::string t;
  while (in >> t) w.push_back(t);
  return w;
}

bool contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// The cell or parameter number of a row "[ 3] ..." or " [12] ...", and the
// words after the closing bracket; false for any other line.
bool bracket_row(const std::string& line, int& cell, std::vector<std::string>& rest) {
  const std::size_t open = line.find('[');
  const std::size_t close = line.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  if (line.find_first_not_of(' ') != open) return false;
  char* end = nullptr;
  const std::string inside = line.substr(open + 1, close - open - 1);
  cell = static_cast<int>(std::strtol(inside.c_str(), &end, 10));
  if (end == inside.c_str()) return false;
  rest = split(line.substr(close + 1));
  return true;
}

// Every printed figure of a report, as its printed text, under a key:
//   total, rank, gibbs, gibbs_p, pearson, pearson_p, ft, ft_p, df,
//   observed I observed|fitted|deviate, full I, param K est|se|exp|lower|upper,
//   cov K L, collapsed I, or, prop, boot pct 1%..99%,
//   boot I mean|se|lower|upper, boot logor ..., boot or ..., boot prop ...,
//   boot samples.
std::map<std::string, std::string> read_report(const std::string& report) {
  std::map<std::string, std::string> fig;
  enum { none, observed, full, params, cov, collapsed, pct, bootcells } section = none;
  bool boot = false;  // past the bootstrap heading
  std::vector<int> cov_columns;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> w = split(line);
    int n = 0;
    std::vector<std::string> rest;
    if (contains(line, "Total of cell counts    =")) {
      fig["total"] = w.back();
    } else if (contains(line, "Rank of design matrix   =")) {
      fig["rank"] = w.back();
    } else if (contains(line, "Chi-square =") && contains(line, " P=") && w.size() >= 4) {
      const std::string key = w[0] == "Gibbs" ? "gibbs" : w[0] == "Pearson" ? "pearson" : "ft";
      fig[key] = w[3];
      fig[key + "_p"] = split(line.substr(line.find(" P=") + 3)).at(0);
    } else if (w.size() == 3 && w[0] == "df" && w[1] == "=") {
      fig["df"] = w[2];
    } else if (contains(line, "Observed Table ---")) {
      section = observed;
    } else if (contains(line, "Full Table ---- ")) {
      section = full;
    } else if (contains(line, "Full Table -------")) {
      section = params;  // the parameter block's heading
    } else if (contains(line, "Covariance matrix for estimators")) {
      section = cov;
    } else if (contains(line, "Collapsed table ---")) {
      section = collapsed;
    } else if (contains(line, "Bootstrap percentiles for LR chi-square")) {
      section = pct;
      boot = true;
    } else if (contains(line, "Bootstrap mean    S.E.")) {
      section = bootcells;
    } else if (contains(line, "No. of bootstrap samples=")) {
      fig["boot samples"] = w.back();
    } else if (section == pct && w.size() == 7 && w[0] != "1%") {
      const char* levels[] = {"1%", "2.5%", "5%", "50%", "95%", "97.5%", "99%"};
      for (int k = 0; k < 7; ++k) fig[std::string("boot pct ") + levels[k]] = w[k];
    } else if (!w.empty() && w[0] == "logOR" && w.size() == 5) {
      fig["boot logor mean"] = w[1];
      fig["boot logor se"] = w[2];
      fig["boot logor lower"] = w[3];
      fig["boot logor upper"] = w[4];
    } else if (!w.empty() && w[0] == "OR") {
      if (boot && w.size() == 4) {
        fig["boot or"] = w[1];
        fig["boot or lower"] = w[2];
        fig["boot or upper"] = w[3];
      } else if (w.size() == 2) {
        fig["or"] = w[1];
      }
    } else if (w.size() >= 2 && w[0].find_first_not_of('-') == std::string::npos &&
               w[0].size() >= 9 && w[0].size() <= 11) {
      // the bar of a proportion: "---------  .445", in the bootstrap with
      // its standard error and limits
      if (boot && w.size() == 5) {
        fig["boot prop mean"] = w[1];
        fig["boot prop se"] = w[2];
        fig["boot prop lower"] = w[3];
        fig["boot prop upper"] = w[4];
      } else if (!boot) {
        fig["prop"] = w[1];
      }
    } else if (section == cov && line.find_first_not_of(' ') != 0 && contains(line, "[")) {
      cov_columns.clear();  // a block's column heading
      for (std::size_t p = line.find('['); p != std::string::npos; p = line.find('[', p + 1)) {
        cov_columns.push_back(std::atoi(line.c_str() + p + 1));
      }
    } else if (bracket_row(line, n, rest)) {
      const std::string i = std::to_string(n);
      if (section == observed && rest.size() == 3) {
        fig["observed " + i + " observed"] = rest[0];
        fig["observed " + i + " fitted"] = rest[1];
        fig["observed " + i + " deviate"] = rest[2];
      } else if (section == full && rest.size() == 1) {
        fig["full " + i] = rest[0];
      } else if (section == params && rest.size() >= 5) {
        const char* what[] = {"est", "se", "exp", "lower", "upper"};
        for (int k = 0; k < 5; ++k) fig["param " + i + " " + what[k]] = rest[k];
      } else if (section == cov) {
        for (std::size_t k = 0; k < rest.size() && k < cov_columns.size(); ++k) {
          fig["cov " + i + " " + std::to_string(cov_columns[k])] = rest[k];
        }
      } else if (section == collapsed && rest.size() == 1) {
        fig["collapsed " + i] = rest[0];
      } else if (section == bootcells && rest.size() == 4) {
        fig["boot " + i + " mean"] = rest[0];
        fig["boot " + i + " se"] = rest[1];
        fig["boot " + i + " lower"] = rest[2];
        fig["boot " + i + " upper"] = rest[3];
      }
    }
  }
  return fig;
}

// Half a unit of the last digit of a printed number: ".445" 0.0005,
// "1198.00" 0.005, ".3030E-01" 0.000005, "4526" 0.5.
double half_unit(const std::string& printed) {
  const std::size_t e = printed.find_first_of("EeDd");
  const std::string mantissa = printed.substr(0, e);
  const int exponent = e == std::string::npos ? 0 : std::atoi(printed.c_str() + e + 1);
  const std::size_t point = mantissa.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

double number(const std::string& printed) {
  std::string s = printed;
  std::replace(s.begin(), s.end(), 'D', 'E');
  return std::strtod(s.c_str(), nullptr);
}

struct Figure {
  std::string key;
  double value = 0.0;
  double tol = -1.0;  // below 0: the printed precision alone
  int line = 0;
};

// NAME.expect: "KEY... VALUE [tol X]  # note" per line; '#' lines are notes.
std::vector<Figure> read_expect(const std::string& path) {
  std::vector<Figure> figures;
  std::ifstream in(path);
  std::string line;
  int lineno = 0;
  while (std::getline(in, line)) {
    ++lineno;
    line = line.substr(0, line.find('#'));
    std::vector<std::string> w = split(line);
    if (w.empty()) continue;
    Figure f;
    f.line = lineno;
    std::size_t last = w.size();
    if (w.size() >= 3 && w[w.size() - 2] == "tol") {
      f.tol = std::strtod(w.back().c_str(), nullptr);
      last -= 2;
    }
    f.value = std::strtod(w[last - 1].c_str(), nullptr);
    for (std::size_t k = 0; k + 1 < last; ++k) f.key += (k ? " " : "") + w[k];
    figures.push_back(f);
  }
  return figures;
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, RunsCleanlyAndShowsTheIndependentFigures) {
  const std::string base = kExamples + "/" + GetParam();
  const std::string script = read_file(base + ".tab");
  ASSERT_TRUE(script.rfind("!", 0) == 0 || script.rfind("rem ", 0) == 0)
      << GetParam() << ".tab must begin with comment lines giving the data's source and the model";
  const std::vector<Figure> figures = read_expect(base + ".expect");
  ASSERT_FALSE(figures.empty()) << "no figures in " << base << ".expect";

  RunResult r = run_program(TABFIT_FIXED_CLOCK_BINARY, script);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> w = split(line);
    if (w.empty() || line[0] == '!') continue;  // the echo of a comment
    EXPECT_TRUE(w[0] != "Error:" && w[0] != "ERROR:" && w[0] != "Note:")
        << GetParam() << ": " << line;
  }
  EXPECT_NE(r.out.find("\nThis job took "), std::string::npos) << "the job did not end normally";

  const std::map<std::string, std::string> fig = read_report(r.out);
  for (const Figure& f : figures) {
    auto it = fig.find(f.key);
    if (it == fig.end()) {
      ADD_FAILURE() << GetParam() << ".expect:" << f.line << ": the report shows no '" << f.key
                    << "'";
      continue;
    }
    const double tol = (f.tol >= 0.0 ? f.tol : 0.0) + half_unit(it->second) * (1.0 + 1e-6);
    EXPECT_NEAR(number(it->second), f.value, tol)
        << GetParam() << ": " << f.key << " printed as '" << it->second << "'";
    EXPECT_EQ(it->second.find('*'), std::string::npos) << f.key << " overflows its field";
  }

  // The percentiles are upper-tail levels: the "1%" column shows the
  // largest value, each later column a smaller one or the same.
  if (fig.count("boot pct 1%")) {
    const char* levels[] = {"1%", "2.5%", "5%", "50%", "95%", "97.5%", "99%"};
    for (int k = 1; k < 7; ++k) {
      EXPECT_GE(number(fig.at(std::string("boot pct ") + levels[k - 1])),
                number(fig.at(std::string("boot pct ") + levels[k])))
          << "percentile columns " << levels[k - 1] << " and " << levels[k];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, ::testing::ValuesIn(example_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// Every example is documented in the README's table of examples, and every
// .expect file belongs to an example (none is left behind by a rename).
TEST(ExampleFiles, AreListedInTheReadmeAndHaveScripts) {
  const std::vector<std::string> names = example_names();
  ASSERT_GE(names.size(), 5u);
  EXPECT_NE(std::find(names.begin(), names.end(), "haireye_indep"), names.end())
      << "make example runs examples/haireye_indep.tab";
  const std::string readme = read_file(std::string(TABFIT_SOURCE_DIR) + "/README.md");
  for (const std::string& n : names) {
    EXPECT_NE(readme.find("examples/" + n + ".tab"), std::string::npos)
        << n << " is not in README.md";
  }
  DIR* d = opendir(kExamples.c_str());
  ASSERT_NE(d, nullptr);
  while (dirent* e = readdir(d)) {
    std::string f = e->d_name;
    if (f.size() > 7 && f.compare(f.size() - 7, 7, ".expect") == 0) {
      EXPECT_NE(std::find(names.begin(), names.end(), f.substr(0, f.size() - 7)), names.end())
          << f << " has no job script";
    }
  }
  closedir(d);
}

}  // namespace
}  // namespace tabfit::testing
