// The formula's operators and functions, each against terms or a design
// matrix worked out by hand for a small table: '^', '-', '.', parentheses
// that distribute, lin() with default and given scores, row effects,
// symm(), diag() and same() under both codings; the hierarchy check that
// lin(F) satisfies through F; and their refusals.
#include "design/formula.h"

#include <gtest/gtest.h>

#include <sstream>

#include "design/error.h"
#include "design/job.h"
#include "design/script.h"

namespace tabfit::design {
namespace {

// Joins the term names with single spaces in the order parse_formula returned them, so one string
// comparison checks the order of the terms as well as which terms there are. No terms give an
// empty string.
std::string names(const std::vector<Term>& terms, const std::vector<Factor>& f) {
  std::string s;
  for (const Term& t : terms) s += (s.empty() ? "" : " ") + term_name(t, f);
  return s;
}

// The expected strings fix the order too: terms of fewer factors come first. In (A+B):(B+C) the
// products are A:B, A:C, B:B and B:C; B:B collapses to B, which then moves ahead of the three
// pairs. The same collapse ends the growth of a power, so (A+B+C)^3 and the exponent of twelve
// digits both stop at A:B:C.
TEST(Formula, PowersMinusDotAndParentheses) {
  std::vector<Factor> f{{"A", {"1", "2"}}, {"B", {"1", "2"}}, {"C", {"1", "2"}}};
  // The terms are built from left to right. Taking A:B out of A*B*C and adding it again puts it
  // behind B:C, no longer ahead of A:C; taking C out of A*B, which does not hold it, changes
  // nothing.
  struct Case {
    const char* formula;
    const char* terms;
  } cases[] = {
      {"(A+B+C)^2", "A B C A:B A:C B:C"},
      {"(A+B+C)^3", "A B C A:B A:C B:C A:B:C"},
      {"(A+B+C)^999999999999", "A B C A:B A:C B:C A:B:C"},
      {"A^1 + B", "A B"},
      {"A*B*C - A:B:C", "A B C A:B A:C B:C"},
      {"A*B*C - A:B:C - A:B + A:B", "A B C A:C B:C A:B"},
      {"A*B - C", "A B A:B"},
      {".", "A B C"},
      {". + A:B", "A B C A:B"},
      {"(.)^2 - B:C", "A B C A:B A:C"},
      {"A:(B+C)", "A:B A:C"},
      {"(A+B):(B+C)", "B A:B A:C B:C"},
      {"A*(B + C)", "A B C A:B A:C"},
      {"lin(A):lin(B) + A + B", "A B lin(A):lin(B)"},
      {"A + B + A:lin(B)", "A B A:lin(B)"},
      {"A + B + symm(A,B) + diag(A, B) + same(A,B)", "A B symm(A,B) diag(A,B) same(A,B)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(parse_formula(c.formula, f, "n"), f), c.terms) << c.formula;
  }
}

// A product needs each of its margins, and a margin lin(F) is met by lin(F) itself or by F. In A +
// lin(A):lin(B) the A meets lin(A), but no term holds B alone, so exactly one gap is reported.
TEST(Formula, LinearScoresCountAsTheirFactorInTheHierarchy) {
  std::vector<Factor> f{{"A", {"1", "2"}}, {"B", {"1", "2"}}};
  struct Case {
    const char* formula;
    // One text for each margin that is missing, empty for a complete hierarchy. The whole vector
    // is compared, so a gap too many fails as surely as one too few.
    std::vector<std::string> gaps;
  } cases[] = {
      {"A + B + lin(A):lin(B)", {}},
      {"A + B + A:lin(B)", {}},
      {"lin(A) + lin(B) + lin(A):lin(B)", {}},
      {"A + lin(A):lin(B)", {"lin(A):lin(B) without lin(B)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hierarchy_gaps(parse_formula(c.formula, f, ""), f), c.gaps) << c.formula;
  }
}

TEST(Formula, RefusalsOfTheNewSyntaxNameThePlace) {
  // C has as many levels as A and B but other names for them, so symm(A,C) must be refused for the
  // names and not for the number of levels.
  std::vector<Factor> f{{"A", {"1", "2"}}, {"B", {"1", "2"}}, {"C", {"x", "y"}}};
  // Positions count from 1. In 'A^-2' the exponent should start at character 3, and in 'A - ' the
  // missing name is placed at 5, one past the last of the four characters. A wrong number of
  // factors is reported at the function's name, an unknown factor at the argument, which is
  // character 5 in lin(D).
  for (auto [formula, message] : std::vector<std::pair<std::string, std::string>>{
           {"A^0", "--model 'A^0': a whole number from 1 expected after '^' at character 3"},
           {"A^", "--model 'A^': a whole number from 1 expected after '^' at character 3"},
           {"A^-2", "--model 'A^-2': a whole number from 1 expected after '^' at character 3"},
           {"A - ", "--model 'A - ': a factor name is missing at character 5"},
           {"lin(A,B)", "--model 'lin(A,B)': lin() takes one factor at character 1"},
           {"symm(A)", "--model 'symm(A)': symm() takes two factors at character 1"},
           {"symm(A,C)",
            "--model 'symm(A,C)': symm(A,C) needs two factors with the same levels at "
            "character 1"},
           {"diag(A,A)",
            "--model 'diag(A,A)': diag(A,A) needs two factors with the same levels at "
            "character 1"},
           {"lin(D)", "--model 'lin(D)': no factor 'D' (the factors are A, B, C) at character 5"},
           {"lin(lin(A))",
            "--model 'lin(lin(A))': no factor 'lin' (the factors are A, B, C) at character 5"},
           {"lin(A", "--model 'lin(A': ')' expected after the factors of lin() at character 6"},
       }) {
    // A formula that is accepted reaches ADD_FAILURE, so a lost refusal cannot pass unseen. Only
    // DesignError is caught here; an exception of another type would leave the loop and fail the
    // test.
    try {
      parse_formula(formula, f, "");
      ADD_FAILURE() << formula << " accepted";
    } catch (const DesignError& e) {
      EXPECT_EQ(e.message, message);
    }
  }
}

using Rows = std::vector<std::vector<double>>;

// A 3 x 3 table of R (rows) and C (columns), levels 1 2 3, cells in the
// order 11 12 13 21 22 23 31 32 33.
Job square(const std::string& model, const std::string& coding = "dummy",
           const std::vector<std::string>& scores = {}) {
  // The two factors are declared in the options instead of being read from a file, so the job goes
  // through build_job with the model, the coding and the scores as the only things that vary.
  Options o;
  o.factors = {"R=1,2,3", "C=1,2,3"};
  o.model = model;
  o.coding = coding;
  o.scores = scores;
  return build_job(o);
}

// Each case states the whole design matrix, with the column of ones for the mean first. With the
// scores R=0,1,3 and C=-1,0,7, cell 23 is 1*7 = 7 and cell 33 is 3*7 = 21.
TEST(Formula, DesignsOfScoresAndSquareTables) {
  struct Case {
    const char* model;
    const char* coding;
    std::vector<std::string> scores;
    std::vector<std::string> labels;
    // One row for each cell and one column for each label. Under effect coding level 3 is -1 in
    // both columns, so for same(R,C) + symm(R,C) cell 13 has R=(1,0) and C=(-1,-1): the sums are 0
    // and -1, S1.1 is 1*-1 = -1, S1.2 is 1*-1 + 0*-1 = -1, and S2.2 is 0*-1 = 0.
    Rows rows;
  } cases[] = {
      // uniform association: the product of the scores
      {"lin(R):lin(C)",
       "dummy",
       {},
       {"mean", "R:C"},
       {{1, 1}, {1, 2}, {1, 3}, {1, 2}, {1, 4}, {1, 6}, {1, 3}, {1, 6}, {1, 9}}},
      // given scores
      {"lin(R):lin(C)",
       "dummy",
       {"R=0,1,3", "C=-1,0,7"},
       {"mean", "R:C"},
       {{1, 0}, {1, 0}, {1, 0}, {1, -1}, {1, 0}, {1, 7}, {1, -3}, {1, 0}, {1, 21}}},
      // a score slope for each row: without lin(C) in the model, R is coded
      // by all its levels
      {"R:lin(C)",
       "dummy",
       {},
       {"mean", "R1:C", "R2:C", "R3:C"},
       {{1, 1, 0, 0},
        {1, 2, 0, 0},
        {1, 3, 0, 0},
        {1, 0, 1, 0},
        {1, 0, 2, 0},
        {1, 0, 3, 0},
        {1, 0, 0, 1},
        {1, 0, 0, 2},
        {1, 0, 0, 3}}},
      // symmetry: a factor of the unordered pairs, every pair but 11
      {"symm(R,C)",
       "dummy",
       {},
       {"mean", "S1.2", "S1.3", "S2.2", "S2.3", "S3.3"},
       {{1, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 1, 0, 0, 0, 0},
        {1, 0, 0, 1, 0, 0},
        {1, 0, 0, 0, 1, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 0, 0, 0, 1, 0},
        {1, 0, 0, 0, 0, 1}}},
      // effect coding, reference 3: every pair but 33, which is -1 in all
      {"symm(R,C)",
       "effect",
       {},
       {"mean", "S1.1", "S1.2", "S1.3", "S2.2", "S2.3"},
       {{1, 1, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 0, 0, 1, 0, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 0, 0, 0, 1, 0},
        {1, 0, 0, 0, 0, 1},
        {1, 0, 0, 1, 0, 0},
        {1, 0, 0, 0, 0, 1},
        {1, -1, -1, -1, -1, -1}}},
      // given the margins of R and C (here homologous, same(R,C)): the
      // pairs 22, 23, 33 of the levels but the reference 1
      {"same(R,C) + symm(R,C)",
       "dummy",
       {},
       {"mean", "2", "3", "S2.2", "S2.3", "S3.3"},
       {{1, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 1, 0, 0, 0, 0},
        {1, 2, 0, 1, 0, 0},
        {1, 1, 1, 0, 1, 0},
        {1, 0, 1, 0, 0, 0},
        {1, 1, 1, 0, 1, 0},
        {1, 0, 2, 0, 0, 1}}},
      // effect coding, reference 3: pairs 11, 12, 22 with -1 for level 3
      {"same(R,C) + symm(R,C)",
       "effect",
       {},
       {"mean", "1", "2", "S1.1", "S1.2", "S2.2"},
       {{1, 2, 0, 1, 0, 0},
        {1, 1, 1, 0, 1, 0},
        {1, 0, -1, -1, -1, 0},
        {1, 1, 1, 0, 1, 0},
        {1, 0, 2, 0, 0, 1},
        {1, -1, 0, 0, -1, -1},
        {1, 0, -1, -1, -1, 0},
        {1, -1, 0, 0, -1, -1},
        {1, -2, -2, 1, 2, 1}}},
      // a parameter for each diagonal cell, whatever the coding
      {"diag(R,C)",
       "effect",
       {},
       {"mean", "D1", "D2", "D3"},
       {{1, 1, 0, 0},
        {1, 0, 0, 0},
        {1, 0, 0, 0},
        {1, 0, 0, 0},
        {1, 0, 1, 0},
        {1, 0, 0, 0},
        {1, 0, 0, 0},
        {1, 0, 0, 0},
        {1, 0, 0, 1}}},
      // homologous main effects: how many of R and C have the level
      {"same(R,C)",
       "dummy",
       {},
       {"mean", "2", "3"},
       {{1, 0, 0},
        {1, 1, 0},
        {1, 0, 1},
        {1, 1, 0},
        {1, 2, 0},
        {1, 1, 1},
        {1, 0, 1},
        {1, 1, 1},
        {1, 0, 2}}},
      {"same(R,C)",
       "effect",
       {},
       {"mean", "1", "2"},
       {{1, 2, 0},
        {1, 1, 1},
        {1, 0, -1},
        {1, 1, 1},
        {1, 0, 2},
        {1, -1, 0},
        {1, 0, -1},
        {1, -1, 0},
        {1, -2, -2}}},
  };
  for (const Case& c : cases) {
    const Job job = square(c.model, c.coding, c.scores);
    EXPECT_EQ(job.labels, c.labels) << c.model << " " << c.coding;
    // The entries are compared exactly, without a tolerance; that holds because these designs are
    // sums and products of small whole numbers, which a double stores without rounding.
    EXPECT_EQ(job.design.dense(), c.rows) << c.model << " " << c.coding;
  }
  // quasi-independence and quasi-symmetry: the parameters they should have
  EXPECT_EQ(square("R + C + diag(R,C)").columns.size(), 1u + 2 + 2 + 3);
  // One mean, two columns for each margin and the pairs 22, 23 and 33 make 8 columns for 9 cells.
  // Had symm() kept the five pairs it has when it stands alone, there would be 10 columns, more
  // than the cells can tell apart.
  EXPECT_EQ(square("R + C + symm(R,C)").columns.size(), 1u + 2 + 2 + 3);
  // The count above could also be reached by dropping surplus columns afterwards; an empty list
  // shows that the columns were independent as they were built.
  EXPECT_TRUE(square("R + C + symm(R,C)").dependent.empty());
}

TEST(Formula, ScoresAreCheckedAgainstTheFactor) {
  // An empty entry between two commas still counts as a score, so 'R=1,,3' passes the check on the
  // number of scores and is refused for its text. 1e999 is too large for a double and is treated
  // like inf and nan. The escape byte must come back as \x1b in the message, both in the quoted
  // option and in the quoted score.
  for (auto [scores, message] : std::vector<std::pair<std::string, std::string>>{
           {"R=1,2", "--scores 'R=1,2': R has 3 levels, and 2 scores are given"},
           {"Q=1,2,3", "--scores 'Q=1,2,3': no factor 'Q' (the factors are R, C)"},
           {"R=1,x,3",
            "--scores 'R=1,x,3': 'x' is not a number (a score is a decimal number, such as 2.5 "
            "or -1e-3)"},
           {"R=1,,3",
            "--scores 'R=1,,3': '' is not a number (a score is a decimal number, such as 2.5 or "
            "-1e-3)"},
           {"R=1,inf,3",
            "--scores 'R=1,inf,3': 'inf' is not a number (a score is a decimal number, such as "
            "2.5 or -1e-3)"},
           {"R=1,nan,3",
            "--scores 'R=1,nan,3': 'nan' is not a number (a score is a decimal number, such as "
            "2.5 or -1e-3)"},
           {"R=1,2,1e999",
            "--scores 'R=1,2,1e999': '1e999' is not a number (a score is a decimal number, such "
            "as 2.5 or -1e-3)"},
           {"R=1,2,3\x1b[2J",
            "--scores 'R=1,2,3\\x1b[2J': '3\\x1b[2J' is not a number (a score is a decimal "
            "number, such as 2.5 or -1e-3)"},
           {"R", "--scores 'R': expected FACTOR=SCORE,SCORE,..."}}) {
    try {
      // The model holds R alone, yet scores for an unknown Q are refused as well, so the option is
      // checked against the factors of the table.
      square("lin(R)", "dummy", {scores});
      ADD_FAILURE() << scores << " accepted";
    } catch (const DesignError& e) {
      EXPECT_EQ(e.message, message);
    }
  }
  // decimal scores, as they are; and written to the digit
  const Job decimal = square("lin(R)", "dummy", {"R=-0.5,2.5,12.333333333333334"});
  // C is not in the model, so each score of R fills three rows in turn. Exact equality shows that
  // the decimal text was read to the nearest double.
  EXPECT_EQ(decimal.design.dense(), (Rows{{1, -0.5},
                                          {1, -0.5},
                                          {1, -0.5},
                                          {1, 2.5},
                                          {1, 2.5},
                                          {1, 2.5},
                                          {1, 12.333333333333334},
                                          {1, 12.333333333333334},
                                          {1, 12.333333333333334}}));
  std::ostringstream script;
  write_script(decimal, script);
  // The line ends on both sides make the match a whole row of the matrix, so a longer number that
  // merely starts with -0.5 would not do.
  EXPECT_NE(script.str().find("\n 1 -0.5\n"), std::string::npos) << script.str();
  // These 17 digits are what it takes to read the same double back; output cut to fewer digits
  // would fail here.
  EXPECT_NE(script.str().find("\n 1 12.333333333333334\n"), std::string::npos);
  // lin(R) twice is lin(R) once; a product beyond a million is refused
  EXPECT_EQ(square("lin(R):lin(C):lin(R)", "dummy", {"R=999,2,3", "C=999,1,1"}).design.value(0, 1),
            998001);
  // The limit applies to the product and to its size without the sign: 9999 * -9999 = -99980001,
  // though each score alone is well within a million. Just above, 999*999 = 998001 is still
  // accepted, which it could not be if the repeated lin(R) were multiplied in again.
  try {
    square("lin(R):lin(C)", "dummy", {"R=9999,2,3", "C=-9999,1,1"});
    ADD_FAILURE() << "a value of -99980001 accepted";
  } catch (const DesignError& e) {
    EXPECT_EQ(e.message,
              "the column lin(R):lin(C) has a value beyond 1000000: give smaller --scores");
  }
}

}  // namespace
}  // namespace tabfit::design
