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

}  // namespace
}  // namespace tabfit::testing
