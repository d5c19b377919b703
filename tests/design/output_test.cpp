// The whole script for a small job, worked out by hand from the rules: the
// comments (command, factors, cells in order, formula, coding, columns), the
// design in dummy coding, the labels, the counts in cell order, and the
// statements of the options. tabfit then fits it without complaint.
#include <gtest/gtest.h>

#include <fstream>

#include "design/run.h"

namespace tabfit::testing {
namespace {

TEST(Output, SmallJobAsTheRulesWriteIt) {
  const std::string dir = own_dir("design-output");
  // rows out of order; the counts are those of the README's 2 x 3 table
  std::ofstream(dir + "/t.csv") << "row,col,n\nr1,c1,10\nr2,c1,40\nr1,c2,20\nr2,c2,25\n"
                                   "r1,c3,30\nr2,c3,15\n";
  const RunResult r = run_design({"--data", "t.csv", "--model", "row + col", "--output", "cov,full",
                                  "--boot", "10", "--collapse", "col", "--prop", "c1,c2"},
                                 dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "! Written by tabfit-design:\n"
            "!   tabfit-design --data t.csv --model 'row + col' --output cov,full \\\n"
            "!     --boot 10 --collapse col --prop c1,c2\n"
            "! Data: t.csv, counts in column n.\n"
            "! Factors and levels (the last factor varies fastest in the cells):\n"
            "!   row (2): r1, r2\n"
            "!   col (3): c1, c2, c3\n"
            "! Cells, in the order of the design rows and the counts (6):\n"
            "!      row  col\n"
            "!   1  r1   c1\n"
            "!   2  r1   c2\n"
            "!   3  r1   c3\n"
            "!   4  r2   c1\n"
            "!   5  r2   c2\n"
            "!   6  r2   c3\n"
            "! Formula: row + col\n"
            "! Terms: mean + row + col\n"
            "! Coding: dummy (a column is 1 in the cells of its level, else 0).\n"
            "! Reference levels: row=r1, col=c1\n"
            "! Columns (an interaction's column is the product of its factors'):\n"
            "!   1  mean   constant\n"
            "!   2  rowr2  row=r2\n"
            "!   3  colc2  col=c2\n"
            "!   4  colc3  col=c3\n"
            "model 6 4\n"
            " 1  0  0  0\n"
            " 1  0  1  0\n"
            " 1  0  0  1\n"
            " 1  1  0  0\n"
            " 1  1  1  0\n"
            " 1  1  0  1\n"
            "labels\n"
            "mean rowr2 colc2 colc3\n"
            "data 6\n"
            "10 20 30\n"
            "40 25 15\n"
            "output cov\n"
            "boot 10\n"
            "cells 6\n"
            "1 2 3 4 5 6\n"
            "collapse 6\n"
            "1 2 3 1 2 3\n"
            "prop 1 2\n");
  const RunResult fit = run_program(TABFIT_BINARY, r.out);
  EXPECT_EQ(fit.status, 0);
  EXPECT_EQ(fit.err, "");
  EXPECT_NE(fit.out.find("Gibbs Chi-square =   22.06"), std::string::npos) << fit.out;
  EXPECT_NE(fit.out.find("Covariance matrix"), std::string::npos);
  EXPECT_NE(fit.out.find("No. of bootstrap samples="), std::string::npos);
  EXPECT_EQ(fit.out.find("rror"), std::string::npos) << fit.out;
}

// Partly classified counts: the pattern factor, the complete cells with the
// observed cell of each, the observed cells with '.' where they sum over a
// factor, the pattern's own term (its share of the cases, and no term in
// the factors it classifies), and the cells statement.
TEST(Output, PartlyClassifiedJobAsTheRulesWriteIt) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/out_partly.csv")
      << "A,B,n\na1,b1,1\na1,b2,2\na2,b1,3\na2,b2,4\na1,NA,5\na2,,6\n";
  const RunResult r = run_design({"--data", "out_partly.csv", "--model", "A*B"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "! Written by tabfit-design:\n"
            "!   tabfit-design --data out_partly.csv --model 'A*B'\n"
            "! Data: out_partly.csv, counts in column n.\n"
            "! Factors and levels (the last factor varies fastest in the cells):\n"
            "!   classified (2, the pattern of what a row classifies): A+B, A\n"
            "!   A (2): a1, a2\n"
            "!   B (2): b1, b2\n"
            "! Complete cells, in the order of the design rows (8), and the\n"
            "! observed cell each falls into (the cells statement):\n"
            "!      classified  A   B   obs\n"
            "!   1  A+B         a1  b1    1\n"
            "!   2  A+B         a1  b2    2\n"
            "!   3  A+B         a2  b1    3\n"
            "!   4  A+B         a2  b2    4\n"
            "!   5  A           a1  b1    5\n"
            "!   6  A           a1  b2    5\n"
            "!   7  A           a2  b1    6\n"
            "!   8  A           a2  b2    6\n"
            "! Observed cells, in the order of the counts (6; '.': summed over):\n"
            "!      classified  A   B\n"
            "!   1  A+B         a1  b1\n"
            "!   2  A+B         a1  b2\n"
            "!   3  A+B         a2  b1\n"
            "!   4  A+B         a2  b2\n"
            "!   5  A           a1  .\n"
            "!   6  A           a2  .\n"
            "! Formula: A*B\n"
            "! Terms: mean + A + B + classified[A] + A:B\n"
            "! Coding: dummy (a column is 1 in the cells of its level, else 0).\n"
            "! Reference levels: classified=A+B, A=a1, B=b1\n"
            "! Columns (an interaction's column is the product of its factors'):\n"
            "!   1  mean     constant\n"
            "!   2  Aa2      A=a2\n"
            "!   3  Bb2      B=b2\n"
            "!   4  cA       classified[A]\n"
            "!   5  Aa2:Bb2  A=a2:B=b2\n"
            "model 8 5\n"
            " 1  0  0  0  0\n"
            " 1  0  1  0  0\n"
            " 1  1  0  0  0\n"
            " 1  1  1  0  1\n"
            " 1  0  0  1  0\n"
            " 1  0  1  1  0\n"
            " 1  1  0  1  0\n"
            " 1  1  1  1  1\n"
            "labels\n"
            "mean Aa2 Bb2 cA Aa2:Bb2\n"
            "data 6\n"
            "1 2\n"
            "3 4\n"
            "5\n"
            "6\n"
            "cells 8\n"
            "1 2 3 4\n"
            "5 5 6 6\n");
  const RunResult fit = run_program(TABFIT_BINARY, r.out);
  EXPECT_EQ(fit.status, 0) << fit.err;
  // 6 observed cells less the 4 parameters of A*B and the share of pattern A
  EXPECT_NE(fit.out.find("df =    1"), std::string::npos) << fit.out;
}

// A latent factor is named as such, and the start values' seed is given.
TEST(Output, LatentJobSaysWhatItStartsFrom) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/out_latent.csv") << "A,B,n\n0,0,5\n0,1,2\n1,0,3\n1,1,9\n";
  const RunResult r = run_design(
      {"--data", "out_latent.csv", "--model", "X*A + B", "--latent", "X=p,q", "--seed", "12"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"!   X (2, latent: not in the data): p, q\n", "!      X  A  B  obs\n",
        "!   8  q  1  1    4\n",
        "! Observed cells, in the order of the counts (4; '.': summed over):\n",
        "! Start values for scoring: random, drawn with seed 12 (another --seed\n",
        "\ncells 8\n1 2 3 4\n1 2 3 4\nfit score\nseed 12\nstart\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
}

}  // namespace
}  // namespace tabfit::testing
