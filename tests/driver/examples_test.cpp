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
#include "support/report_figures.h"

namespace tabfit::testing {
namespace {

const std::string kExamples = std::string(TABFIT_SOURCE_DIR) + "/examples";

std::vector<std::string> example_names() { return job_names(kExamples); }

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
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
  // Warnings at most (the over-parameterised design has one).
  for (const std::string& line : split_lines(r.err)) {
    EXPECT_EQ(line.rfind("tabfit: warning: ", 0), 0u) << line;
  }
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

// Every example is documented in the table of doc/examples.md, and every
// .expect file belongs to an example (none is left behind by a rename).
TEST(ExampleFiles, AreListedInTheExamplesPageAndHaveScripts) {
  const std::vector<std::string> names = example_names();
  ASSERT_GE(names.size(), 5u);
  EXPECT_NE(std::find(names.begin(), names.end(), "haireye_indep"), names.end())
      << "make example runs examples/haireye_indep.tab";
  const std::string page = read_file(std::string(TABFIT_SOURCE_DIR) + "/doc/examples.md");
  ASSERT_NE(page.find("# Examples"), std::string::npos);
  for (const std::string& n : names) {
    EXPECT_NE(page.find("examples/" + n + ".tab"), std::string::npos)
        << n << " is not in doc/examples.md";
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
