// Terms coded as R's model.matrix codes them, against R on a layered square
// table (tests/design/data/layered.csv): the columns, the rank, the deviance
// and the df that tests/design/reference_coding.R stored in
// data/coding.expect, for hierarchical formulas, terms without their
// margins, scores within layers, symmetry alone and quasi-symmetry within
// layers. Under dummy and effect coding alike, since the model must not
// depend on the reference levels.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "design/run.h"
#include "support/report_figures.h"

namespace tabfit::testing {
namespace {

struct Reference {
  int columns, rank;
  double deviance;
  int df;
};

std::map<std::string, Reference> references() {
  std::map<std::string, Reference> refs;
  std::istringstream in(read_file(kDesignData + "/coding.expect"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    Reference r{};
    words >> name >> r.columns >> r.rank >> r.deviance >> r.df;
    refs[name] = r;
  }
  return refs;
}

// "model ROWS COLUMNS" of a job script: the columns written.
int columns_written(const std::string& script) {
  const std::size_t at = script.find("\nmodel ");
  if (at == std::string::npos) return -1;
  std::istringstream words(script.substr(at + 7));
  int rows = 0, columns = -1;
  words >> rows >> columns;
  return columns;
}

// The number in "N column(s) left out" of tabfit-design's warnings, or 0.
int columns_left_out(const std::string& err) {
  const std::size_t at = err.find(" column(s) left out");
  if (at == std::string::npos) return 0;
  const std::size_t from = err.rfind(' ', at - 1) + 1;
  return std::stoi(err.substr(from, at - from));
}

TEST(TermCoding, ColumnsRankAndDevianceAsInR) {
  const struct {
    const char* name;
    const char* model;
    // true: R's columns, as many left out as R finds aliased; false: R's
    // model without the columns R codes and then finds aliased (a lin(F) in
    // a term lies in F; symm given its factors' margins leaves out the pairs
    // those margins fix)
    bool r_columns;
  } cases[] = {
      {"hierarchical", "L*orig + L*dest", true},
      // 3 slopes of the layers where the margin lin(orig):lin(dest) is absent
      {"layer_slopes", "L*orig + L*dest + L:lin(orig):lin(dest)", true},
      // a common slope and 2 of the layers
      {"slope_and_layers", "L*orig + L*dest + lin(orig):lin(dest) + L:lin(orig):lin(dest)", true},
      {"interaction_alone", "L + orig:dest", true},
      // dest by contrasts in orig:dest: orig lies in the earlier L:orig
      {"margin_in_earlier_term", "L:orig + orig:dest", true},
      {"symmetry", "L + symm(orig,dest)", true},
      {"quasi_symmetry", "L + orig + dest + symm(orig,dest)", false},
      {"quasi_symmetry_in_layers", "L*orig + L*dest + L:symm(orig,dest)", false},
      {"symmetry_in_layers", "L + L:symm(orig,dest)", true},
      {"diagonal_in_layers", "L*orig + L*dest + L:diag(orig,dest)", true},
      {"row_effects", "L + orig + dest + orig:lin(dest)", false},
  };
  const std::map<std::string, Reference> refs = references();
  ASSERT_EQ(refs.size(), std::size(cases));
  for (const auto& c : cases) {
    for (const char* coding : {"dummy", "effect"}) {
      SCOPED_TRACE(std::string(c.name) + " " + coding);
      const RunResult design = run_design({"--data", "tests/design/data/layered.csv", "--model",
                                           c.model, "--coding", coding, "--conv", "1e-8"},
                                          TABFIT_SOURCE_DIR);
      ASSERT_EQ(design.status, 0) << design.err;
      const Reference& r = refs.at(c.name);
      const int written = columns_written(design.out);
      const int left_out = columns_left_out(design.err);
      EXPECT_EQ(written, r.rank);
      EXPECT_EQ(written + left_out, c.r_columns ? r.columns : r.rank);
      const RunResult fit = run_program(TABFIT_BINARY, design.out);
      ASSERT_EQ(fit.status, 0) << fit.err;
      const std::map<std::string, std::string> fig = read_report(fit.out);
      ASSERT_EQ(fig.count("gibbs"), 1u) << fit.out;
      EXPECT_NEAR(number(fig.at("gibbs")), r.deviance, half_unit(fig.at("gibbs")) * (1 + 1e-6));
      EXPECT_EQ(fig.at("df"), std::to_string(r.df));
    }
  }
}

}  // namespace
}  // namespace tabfit::testing
