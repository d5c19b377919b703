// The warnings of a fit, on job records built by hand: the rank of a design
// and the columns that are combinations of others, the cells fitted as zero
// and the df with them counted out (worked by hand), and a likelihood-ratio
// chi-square below zero.
#include "stats/diagnose.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tabfit::stats {
namespace {

JobData job;  // static: the record is large
FitResult fit;

// Rows of a design into job.c, with sel = identity and no labels.
void design(const std::vector<std::vector<double>>& rows) {
  set_defaults(job);
  job.nx = job.nj = static_cast<int>(rows.size());
  job.npar = static_cast<int>(rows[0].size());
  for (int i = 0; i < job.nx; ++i) {
    job.filter[i] = i + 1;
    for (int k = 0; k < job.npar; ++k) job.design(i + 1, k + 1) = rows[i][k];
  }
}

TEST(DesignRank, DependentColumnsAndWhatTheyCombine) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
    int rank;
    std::vector<Dependence> dependent;
  } cases[] = {
      {"full rank", {{1, 1, 0}, {1, 0, 1}, {1, 0, 0}}, 3, {}},
      {"column 3 = column 1 - column 2",
       {{1, 1, 0}, {1, 0, 1}, {1, 1, 0}, {1, 0, 1}},
       2,
       {{3, {1, 2}}}},
      {"a column of zeros", {{1, 0, 2}, {1, 0, 3}, {1, 0, 5}}, 2, {{2, {}}}},
      {"a repeated column", {{1, 2, 2}, {1, 3, 3}, {1, 5, 5}}, 2, {{3, {2}}}},
      // Indicators of all levels beside the constant: the last of each
      // factor is the constant minus the others.
      {"two factors, every level",
       {{1, 1, 0, 1, 0}, {1, 1, 0, 0, 1}, {1, 0, 1, 1, 0}, {1, 0, 1, 0, 1}},
       3,
       {{3, {1, 2}}, {5, {1, 4}}}},
      {"tiny scale, still independent", {{1e-8, 0}, {0, 1e-8}}, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    design(c.rows);
    std::vector<Dependence> dependent;
    EXPECT_EQ(design_rank(job.c.data(), job.ldc, job.nx, job.npar, dependent), c.rank);
    ASSERT_EQ(dependent.size(), c.dependent.size());
    for (std::size_t d = 0; d < dependent.size(); ++d) {
      EXPECT_EQ(dependent[d].column, c.dependent[d].column);
      EXPECT_EQ(dependent[d].of, c.dependent[d].of);
    }
  }
}

// A fit as scoring leaves it: the fitted observed table, the rank and df.
void fitted(const std::vector<double>& obs, const std::vector<double>& yfit, int rank) {
  fit = FitResult{};
  fit.yfit = yfit;
  for (std::size_t j = 0; j < obs.size(); ++j) job.obs[j] = obs[j];
  fit.rank = rank;
  fit.df = job.nj - rank;
  for (double o : obs) fit.total += static_cast<int>(o);
}

TEST(ZeroFits, TheDfWithTheCellsFittedAsZeroCountedOut) {
  // Worked by hand. A 2 x 2 table 10 0 / 5 8, saturated: the empty cell is
  // fitted as zero, the parameter of its cell has no finite estimate and the
  // rank is 3; the other three cells fit exactly: df 0, not 1.
  design({{1, 1, 1, 1}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 0}});
  fitted({10, 0, 5, 8}, {10, 1e-15, 5, 8}, 3);
  ZeroFits z = zero_fits(job, fit);
  EXPECT_EQ(z.cells, 1);
  EXPECT_EQ(z.with_counts, 0);
  EXPECT_EQ(z.df, 0);

  // A 2 x 3 table with an empty first row under independence (constant, row,
  // two columns): the row's three cells are fitted as zero and the row
  // parameter is lost (rank 3); what is left is row 2 with its column
  // effects, saturated: df 0, not 3.
  design({{1, 1, 1, 0}, {1, 1, 0, 1}, {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {1, 0, 0, 0}});
  fitted({0, 0, 0, 5, 6, 7}, {1e-9, 2e-9, 3e-9, 5, 6, 7}, 3);
  z = zero_fits(job, fit);
  EXPECT_EQ(z.cells, 3);
  EXPECT_EQ(z.df, 0);

  // An observed cell that receives no complete cell is left aside, and a
  // zero count fitted as positive is no zero fit.
  design({{1, 1}, {1, 0}, {1, 1}});
  job.nj = 4;
  job.filter[0] = 1;
  job.filter[1] = 2;
  job.filter[2] = 3;
  fitted({0, 4, 3, 9}, {1.5, 4, 1.5, 0}, 2);
  z = zero_fits(job, fit);
  EXPECT_EQ(z.cells, 0);
  EXPECT_EQ(z.df, 2);
}

TEST(FitWarnings, EachSituationAndNoneForACleanFit) {
  // Clean: full rank, positive fits, an exact fit with df 0.
  design({{1, 1}, {1, 0}});
  fitted({3, 4}, {3, 4}, 2);
  fit.gsq = -1e-12;  // rounding of an exact fit
  EXPECT_TRUE(fit_warnings(job, fit, check_design(job)).empty());

  // A chi-square below zero beyond rounding.
  fit.gsq = -2.63574;
  std::vector<std::string> w = fit_warnings(job, fit, check_design(job));
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0],
            "the likelihood-ratio chi-square is -2.63574, below zero beyond rounding: the fitted "
            "total exceeds the observed one (a design whose columns do not give the constant, or "
            "a fit that is not valid: look at the design's scale and try fit em)");

  // Parameters the design does not identify, named as the report names them.
  design({{1, 1, 0}, {1, 0, 1}, {1, 1, 0}, {1, 0, 1}});
  std::memcpy(job.label(2), "row1      ", LABELLEN);
  fitted({3, 4, 5, 6}, {4, 5, 4, 5}, 2);
  w = fit_warnings(job, fit, check_design(job));
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0],
            "1 of the 3 parameters is not identified by the design (its rank is 2): their "
            "estimates and standard errors depend on the generalized inverse; [3] is a "
            "combination of [1] [2] row1");

  // Cells fitted as zero, one with a count.
  design({{1, 1}, {1, 0}, {1, 0}});
  fitted({0, 4, 2}, {0, 3, 3}, 1);
  w = fit_warnings(job, fit, check_design(job));
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0],
            "1 observed cell is fitted as zero (at or below 1e-5): some parameters have no "
            "finite estimate (they keep growing as the criterion tightens), and with these "
            "cells counted out df = (cells - cells fitted as zero) - rank = 1, not 2");
}

}  // namespace
}  // namespace tabfit::stats
