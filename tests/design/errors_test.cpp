// Every mistake in the CSV, the formula or the command line, and every size
// beyond tabfit's limits: exit status 2, exactly one line on standard error
// that says what and where, and nothing on standard output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "design/run.h"
#include "support/sanitized.h"

namespace tabfit::testing {
namespace {

struct Case {
  const char* csv;  // the file t.csv, or nullptr for none
  std::vector<std::string> args;
  const char* message;
};

const char* kGood = "A,B,n\na1,b1,1\na1,b2,2\na2,b1,3\na2,b2,4\n";

TEST(Errors, OneLineSayingWhatAndWhere) {
  const Case cases[] = {
      // the data
      {"A,B,n\na1,b1,1\na1,b2,2\na2,b1,3\n",
       {"--model", "A+B"},
       "t.csv: no row for the cell A=a2, B=b2 (a count of 0 needs its row too, or give --absent "
       "zero)"},
      {"A,B,n\na1,b1,1\na1,b2,2\na2,b1,3\na1,b1,4\n",
       {"--model", "A+B"},
       "t.csv line 5: the cell A=a1, B=b1 is already on line 2"},
      {"A,B,n\na1,b1,1\na1,b3,2\n",
       {"--model", "A+B", "--factor", "B=b1,b2"},
       "t.csv line 3: unknown level 'b3' of B (--factor gives b1, b2)"},
      {"A,B,n\na1,b1,x\n",
       {"--model", "A+B"},
       "t.csv line 2: count 'x' in column n is not a non-negative number"},
      {"A,B,n\na1,b1,1\na1,b2,-1\n",
       {"--model", "A+B"},
       "t.csv line 3: count '-1' in column n is not a non-negative number"},
      {"A,B,n\na1,b1,\n",
       {"--model", "A+B"},
       "t.csv line 2: count '' in column n is not a non-negative number"},
      {"A,B,n\na1,b1,1\na1,b2\n", {"--model", "A+B"}, "t.csv line 3: 2 fields, the header has 3"},
      {"A,B,n\na1,\"b1,1\na2,b2,3\n",
       {"--model", "A+B"},
       "t.csv line 3: a quote out of place, or a quoted field not closed"},
      {"A,B,n\na1,,1\n",
       {"--model", "A+B"},
       "t.csv: no row classifies B (every level empty or NA)"},
      {"A,A,n\na1,b1,1\n", {"--model", "A"}, "t.csv line 1: two columns are called 'A'"},
      {"A,B,n\n", {"--model", "A"}, "t.csv: no data rows after the header"},
      {kGood, {"--model", "A+B", "--count", "Freq"}, "t.csv line 1: no column 'Freq' for --count"},
      {kGood,
       {"--model", "A+B", "--factor", "C:2"},
       "--factor C: t.csv has no factor column 'C' (its factors are A, B)"},
      {nullptr,
       {"--data", "none.csv", "--model", "A"},
       "cannot read none.csv: No such file or directory"},
      // the formula and the options
      {kGood,
       {"--model", "A + C"},
       "--model 'A + C': no factor 'C' (the factors are A, B) at character 5"},
      {kGood, {"--model", "A*B", "--omit", "A=a3"}, "--omit 'A=a3': no level 'a3' of A"},
      {kGood,
       {"--model", "A*B", "--omit-diagonal", "A,B"},
       "--omit-diagonal 'A,B': A and B do not have the same levels"},
      {kGood,
       {"--model", "A*B", "--collapse", "B", "--prop", "b1,b3"},
       "--prop: no level 'b3' of B"},
      {kGood,
       {"--model", "A*B", "--collapse", "A,B", "--odds-ratio", "a1,a2,a1,a2"},
       "--odds-ratio: cell 'a1' must give 2 level(s) joined by ':', one for each factor of "
       "--collapse"},
      {kGood,
       {"--model", "A*B", "--conv", "0.0000000001"},
       "--conv '0.0000000001': tabfit reads 10 characters; write it as 1e-9, say"},
      {kGood,
       {"--model", "A*B", "--fit", "newton"},
       "--fit 'newton': expected em, score, hybrid or hybrid=N"},
      {kGood,
       {"--model", "A*B", "--output", "print=3"},
       "--output 'print=3': unknown word 'print=3' (print=1, print=2, cov, full)"},
      {nullptr, {"--model", "A"}, "no factors: give --data FILE or --factor"},
      // the limits, with both figures and what brings them down
      {nullptr,
       {"--factor", "A:30", "--factor", "B:30", "--factor", "C:30", "--model", "A+B+C"},
       "the job would have 27000 cells and 88 parameters; tabfit takes at most 20000 cells "
       "(30 x 30 x 30 = 27000): drop a factor, merge levels or leave cells out"},
#ifndef TABFIT_SANITIZED_BUILD
      // (the dependence check of 1200 columns takes minutes without the
      // optimiser, so the sanitizers' builds leave this case out)
      {nullptr,
       {"--factor", "A:40", "--factor", "B:30", "--model", "A*B"},
       "the job would have 1200 cells and 1200 parameters; tabfit takes at most 1000 "
       "parameters: drop terms from the model, such as A:B (1131 columns), or merge levels"},
#endif
      // the command line
      // the command line, in the program's own words
      {kGood, {"--model", "A", "--contrasts=sum"}, "unknown option --contrasts; see --help"},
      // an unknown option named as in every command, with the nearest known one, its value
      // not taken for a stray argument, and before a missing option that it may misspell
      {kGood, {"--model", "A", "--weights", "w"}, "unknown option --weights; see --help"},
      {kGood, {"--modle", "A"}, "unknown option --modle (did you mean --model?); see --help"},
      {kGood, {"--model", "A", "-x"}, "unknown option -x; see --help"},
      {kGood, {"--model", "A", "stray"}, "unexpected argument 'stray'; see --help"},
      {kGood, {"--model", "A", "--comment", "one", "two"}, "unexpected argument 'two'; see --help"},
      // a model of rates: no statement for its offset in a job script
      {kGood,
       {"--model", "A", "--offset", "n"},
       "--offset: tabfit's job scripts have no offset; fit rates with tabfit-compare --offset"},
      {kGood,
       {"--model", "A", "--boot", "x", "--offset-log=n"},
       "--offset-log: tabfit's job scripts have no offset; fit rates with tabfit-compare "
       "--offset-log"},
      {kGood, {}, "--model is required; see --help"},
      {kGood, {"--model", "A", "--data"}, "--data needs a value; see --help"},
      {kGood, {"--model", "A", "--model", "B"}, "--model is given more than once; see --help"},
      {kGood, {"--model", "A", "--boot-em"}, "--boot-em needs --boot"},
      {kGood, {"--model", "A", "--prop", "a1,a2"}, "--prop needs --collapse"},
      {kGood,
       {"--model", "A", "--coding", "contr.sum"},
       "--coding 'contr.sum': expected treatment (or dummy) or sum (or effect)"},
      // numbers as tabfit reads them: no hexadecimal, no trailing text, no inf
      {kGood,
       {"--model", "A", "--seed", "0"},
       "--seed '0': expected a whole number from 1 to 2147483647"},
      {kGood,
       {"--model", "A", "--seed", "12ab"},
       "--seed '12ab': expected a whole number from 1 to 2147483647"},
      {kGood,
       {"--model", "A", "--boot", "0x10"},
       "--boot '0x10': expected a whole number from 0 to 1000"},
      {kGood,
       {"--model", "A", "--boot", "1001"},
       "--boot '1001': expected a whole number from 0 to 1000"},
      {kGood, {"--model", "A", "--conv", "0x10"}, "--conv '0x10': expected a number not below 0"},
      {kGood, {"--model", "A", "--conv", "1e-3x"}, "--conv '1e-3x': expected a number not below 0"},
      {kGood, {"--model", "A", "--conv", "inf"}, "--conv 'inf': expected a number not below 0"},
      {kGood,
       {"--model", "A", "--fit", "hybrid=0x5"},
       "--fit 'hybrid=0x5': expected em, score, hybrid or hybrid=N"},
  };
  const std::string dir = own_dir("design-errors");
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    if (c.csv) {
      std::ofstream(dir + "/t.csv") << c.csv;
      args.insert(args.begin(), {"--data", "t.csv"});
    }
    const RunResult r = run_design(args, dir);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err, std::string("tabfit-design: ") + c.message + "\n");
    EXPECT_EQ(r.out, "") << c.message;
  }
}

// A model that is not hierarchical is written, with a warning: A:B without
// its margins is coded by every level of A and B, and the column that the
// others and the constant fix is left out.
TEST(Errors, NonHierarchicalModelIsWrittenWithAWarning) {
  const RunResult r = run_design({"--factor", "A:2", "--factor", "B:2", "--model", "A:B"}, ".");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "tabfit-design: warning: the model is not hierarchical: A:B without A and B; "
            "written as given\n"
            "tabfit-design: warning: 1 column(s) left out, fixed by the cells kept or by "
            "earlier columns: A=2:B=2\n");
  EXPECT_NE(r.out.find("\nmodel 4 4\n"), std::string::npos);
}

}  // namespace
}  // namespace tabfit::testing
