// The warnings a statistician needs, as the program writes them: one line on
// standard error for each figure of the report to be read with care, status 0,
// and the same words among the notes of the JSON document. Clean fits print
// none.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/documents.h"

namespace tabfit::testing {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

const std::string kZeroFit =
    "some parameters have no finite estimate (they keep growing as the criterion tightens), and "
    "with these cells counted out df = (cells - cells fitted as zero) - rank = ";

TEST(Warnings, EachSituationWithItsLineAndNoneForCleanFits) {
  const std::string saturated2x2 = "model 4 4\n1 1 1 1\n1 1 0 0\n1 0 1 0\n1 0 0 0\ndata 4\n";
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> warnings;
  } cases[] = {
      {"a 2 x 2 table with an empty cell, saturated",
       saturated2x2 + "10 0 5 8\n",
       {"1 observed cell is fitted as zero (at or below 1e-5): " + kZeroFit + "0, not 1"}},
      {"a 2 x 2 x 2 table without the three-way term and two empty cells",
       "model 8 7\n1 1 1 1 1 1 1\n1 1 1 0 1 0 0\n1 1 0 1 0 1 0\n1 1 0 0 0 0 0\n"
       "1 0 1 1 0 0 1\n1 0 1 0 0 0 0\n1 0 0 1 0 0 0\n1 0 0 0 0 0 0\n"
       "data 8\n0 0 12 7 9 4 15 20\n",
       {"2 observed cells are fitted as zero (at or below 1e-5): " + kZeroFit + "0, not 2"}},
      {"an indicator of every level beside the constant",
       read_file(std::string(TABFIT_SOURCE_DIR) + "/examples/haireye_overparam.tab"),
       {"2 of the 9 parameters are not identified by the design (its rank is 7): their "
        "estimates and standard errors depend on the generalized inverse; [5] blond is a "
        "combination of [1] mean [2] black [3] brown [4] red; [9] e.green is a combination of "
        "[1] mean [6] e.brown [7] e.blue [8] e.hazel"}},
      // The third cell's weight of 1e200 leaves scoring's generalized inverse
      // a rank of 1: from zeros its one step moves the second parameter by
      // (3 - 1) 1e100 / 1e200 = 2e-100, below the criterion, and scoring
      // stops with the third cell fitted at exp(2e-100 1e100) = e^2 =
      // 7.38906. On a complete table Newton's fit from its estimates reaches
      // the maximum, 1.5, 1.5 and 3.
      {"a design value of 1e100 with scoring alone",
       "model 3 2\n1 0\n1 1\n1 1e100\nfit score\ndata 3\n1 2 3\n",
       {"scoring stopped away from the maximum (observed cell 3 fitted at 7.38906 where the "
        "maximum has 3): the fit reported is Newton's from scoring's estimates, whose "
        "decomposition keeps the directions that the generalized inverse dropped at these "
        "counts"}},
      {"the same design, its last cell pooled with a fourth",
       "model 4 2\n1 0\n1 1\n1 1e100\n1 1e100\nfit score\ncells 4\n1 2 3 3\n"
       "data 3\n1 2 3\n",
       {"1 of the 2 parameters is not identified by the fit (its information matrix has rank "
        "1): their estimates and standard errors depend on the generalized inverse"}},
      // Without the constant the fitted total need not be the observed one: the
      // maximum of column (1, 2) for counts 1, 10 fits 3 and 9, and G2 =
      // 2 (log(1/3) + 10 log(10/9)).
      {"a design without the constant",
       "model 2 1\n1\n2\ndata 2\n1 10\n",
       {"the likelihood-ratio chi-square is -0.0900143, below zero beyond rounding: the fitted "
        "total exceeds the observed one (a design whose columns do not give the constant, or a "
        "fit that is not valid: look at the design's scale and try fit em)"}},
      {"a criterion of 0 that scoring never meets",
       "model 6 4\n1 1 1 0\n1 1 0 1\n1 1 -1 -1\n1 -1 1 0\n1 -1 0 1\n1 -1 -1 -1\n"
       "data 6\n10 20 30 40 25 15\nconv 0\n",
       {"scoring stopped after 999 iterations without converging: the estimates are those of the "
        "last iteration"}},
      // Clean: full rank, a zero count fitted as positive, an exact fit with df 0.
      {"independence, full rank",
       read_file(std::string(TABFIT_SOURCE_DIR) + "/examples/haireye_indep.tab"),
       {}},
      {"a zero count fitted as positive",
       "model 4 3\n1 1 1\n1 1 0\n1 0 1\n1 0 0\ndata 4\n0 5 6 7\n",
       {}},
      {"an exact fit, df 0", saturated2x2 + "3 5 6 7\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = run_program(TABFIT_FIXED_CLOCK_BINARY, c.script);
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> want;
    for (const std::string& w : c.warnings) want.push_back("tabfit: warning: " + w);
    EXPECT_EQ(lines(r.err), want);

    const RunResult doc = run_in_child(c.script, [] {
      execl(TABFIT_FIXED_CLOCK_BINARY, TABFIT_FIXED_CLOCK_BINARY, "--format=json",
            static_cast<char*>(nullptr));
      return 127;
    });
    keep_document(doc.out);
    const nlohmann::json notes = nlohmann::json::parse(doc.out)["notes"];
    for (const std::string& w : c.warnings) {
      bool found = false;
      for (const auto& n : notes)
        found = found || n.get<std::string>().rfind(w.substr(0, 40), 0) == 0;
      EXPECT_TRUE(found) << w;
    }
  }
}

}  // namespace
}  // namespace tabfit::testing
