// What tabfit-design adds beside tabfit's limits must be what tabfit's reader
// takes: the columns of a statement line and the length of a word.
#include "design/limits.h"

#include <gtest/gtest.h>

#include "input/words.h"

namespace {

TEST(DesignLimits, StatementLinesAreReadAsTabfitReadsThem) {
  EXPECT_EQ(tabfit::design::kStatementColumns, tabfit::input::kWordColumns);
  EXPECT_EQ(tabfit::design::kWordLength, tabfit::input::kWordLength);
}

}  // namespace

// The sizes a job may have are the caller's: tabfit's for a job script,
// larger ones for tabfit-compare, each refused at its own limit with the
// program's name and both figures.
#include "design/error.h"
#include "design/job.h"

namespace {

TEST(DesignLimits, EachProgramsSizesAtAndBeyondTheirLimits) {
  tabfit::design::Options o;
  o.factors = {"A:4", "B:5"};
  o.model = "A*B";  // 20 cells, 1 + 3 + 4 + 12 = 20 parameters
  const struct {
    long table_cells, cells, parameters;
    const char* error;  // empty: built
  } cases[] = {
      {20, 20, 20, ""},
      {19, 20, 20, "the table has more than 19 cells (4 x 5); tabfit-compare takes at most 20"},
      {20, 19, 20,
       "the job would have 20 cells and 20 parameters; tabfit-compare takes at most 19 cells"},
      {20, 20, 19,
       "the job would have 20 cells and 20 parameters; tabfit-compare takes at most 19 parameters"},
  };
  for (const auto& c : cases) {
    o.sizes.table_cells = c.table_cells;
    o.sizes.cells = c.cells;
    o.sizes.parameters = c.parameters;
    o.sizes.started_parameters = c.parameters;
    o.sizes.program = "tabfit-compare";
    std::string error;
    try {
      const tabfit::design::Job job = tabfit::design::build_job(o);
      EXPECT_EQ(job.design.rows(), 20u);
      EXPECT_EQ(job.columns.size(), 20u);
    } catch (const tabfit::design::DesignError& e) {
      error = e.message;
    }
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    EXPECT_EQ(error.empty(), std::string(c.error).empty()) << error;
  }
}

}  // namespace
