// Square-table and score models written from formulas, fitted by tabfit,
// against R's glm on the same real table (R's occupationalStatus, which is
// examples/mobility.csv): the deviances and residual df that
// tests/design/reference_glm.R stored in data/glm_mobility.expect.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "design/run.h"
#include "support/report_figures.h"

namespace tabfit::testing {
namespace {

struct Reference {
  double deviance;
  int df;
};

// Reads one model to a line, as name, deviance and df separated by blanks, and returns them keyed
// by name. Empty lines and lines that start with '#' are skipped.
std::map<std::string, Reference> references() {
  std::map<std::string, Reference> refs;
  std::istringstream in(read_file(kDesignData + "/glm_mobility.expect"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    Reference r{};
    words >> name >> r.deviance >> r.df;
    // Assignment lets a later line of the same name replace an earlier one, so the size of the map
    // counts distinct names.
    refs[name] = r;
  }
  return refs;
}

// Each case runs both programs: the design program turns the formula into a script, the fitting
// program reads that script, and the figures of its report are set against R's.
TEST(Glm, SquareTablesAndScoresGiveRsDeviance) {
  const std::string kScores = "destination=0,1,3,7,8,9,10,12";
  // The name is the key into the stored references and may repeat. With eight levels there are 36
  // unordered pairs, so both forms of symmetry leave 64 - 36 = 28 degrees of freedom.
  const struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"symmetry", {"--model", "same(origin,destination) + symm(origin,destination)"}},
      // a factor of the unordered pairs alone is the same model
      {"symmetry", {"--model", "symm(origin,destination)"}},
      {"quasi_symmetry", {"--model", "origin + destination + symm(origin,destination)"}},
      {"quasi_independence", {"--model", "origin + destination + diag(origin,destination)"}},
      {"uniform_association", {"--model", "origin + destination + lin(origin):lin(destination)"}},
      {"uniform_given_scores",
       {"--model", "origin + destination + lin(origin):lin(destination)", "--scores", kScores}},
      // decimal scores, the last 37/3 to the digit
      {"uniform_decimal_scores",
       {"--model", "origin + destination + lin(origin):lin(destination)", "--scores",
        "destination=0,0.5,2.5,3.75,4.1,7.25,9,12.333333333333334"}},
      {"row_effects", {"--model", "origin + destination + origin:lin(destination)"}},
      {"column_effects", {"--model", "(origin + destination)^1 + lin(origin):destination"}},
  };
  const std::map<std::string, Reference> refs = references();
  // A set, since symmetry occurs twice: nine cases use eight references. Equal sizes catch a
  // stored model that no case fits.
  std::set<std::string> used;
  for (const auto& c : cases) used.insert(c.name);
  ASSERT_EQ(refs.size(), used.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This criterion is far stricter than the default of 0.001, so that what is left of the
    // iteration does not show in the printed deviance.
    std::vector<std::string> args{"--data", "examples/mobility.csv", "--conv", "1e-8"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult design = run_design(args, TABFIT_SOURCE_DIR);
    ASSERT_EQ(design.status, 0) << design.err;
    const RunResult fit = run_program(TABFIT_BINARY, design.out);
    ASSERT_EQ(fit.status, 0) << fit.err;
    const std::map<std::string, std::string> fig = read_report(fit.out);
    const Reference& r = refs.at(c.name);
    ASSERT_EQ(fig.count("gibbs"), 1u) << fit.out;
    // The tolerance is worked out from the printed figure itself, and the factor just above 1
    // admits a difference that lies right on the bound.
    EXPECT_NEAR(number(fig.at("gibbs")), r.deviance, half_unit(fig.at("gibbs")) * (1 + 1e-6));
    EXPECT_EQ(fig.at("df"), std::to_string(r.df));
  }
}

}  // namespace
}  // namespace tabfit::testing
