// What an R user brings: write.csv's unnamed row-name column, R's names of
// the codings, sorted levels, tables that leave out their zero cells,
// columns that are not in the formula; each convenience and each refusal.
#include <gtest/gtest.h>

#include <fstream>

#include "design/run.h"

namespace tabfit::testing {
namespace {

// Writes the file into the temporary directory shared by the tests and returns that directory, so
// each test needs file names of its own. The stream is a temporary, closed at the end of its
// statement, so the file is complete before a program reads it.
std::string dir_with(const std::string& name, const std::string& csv) {
  const std::string dir = ::testing::TempDir();
  std::ofstream(dir + "/" + name, std::ios::binary) << csv;
  return dir;
}

// The script without its first comment lines (the command differs).
std::string body(const std::string& script) { return script.substr(script.find("! Data:")); }

TEST(Habits, RowNamesOfWriteCsvArePassedOverWithANote) {
  const std::string dir =
      dir_with("habits_rn.csv",
               "\"\",\"A\",\"B\",\"Freq\"\n\"1\",\"a\",\"x\",1\n\"2\",\"b\",\"x\",2\n"
               "\"3\",\"a\",\"y\",3\n\"4\",\"b\",\"y\",4\n");
  // The same table without the row names, to serve as the yardstick for the script.
  std::ofstream(dir + "/habits_plain.csv") << "A,B,Freq\na,x,1\nb,x,2\na,y,3\nb,y,4\n";
  const RunResult r = run_design({"--data", "habits_rn.csv", "--model", "A*B"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.err,
      "tabfit-design: note: habits_rn.csv: column 1 has no name and holds the row numbers 1, 2, "
      "3, ...; passed over\n");
  const RunResult plain = run_design({"--data", "habits_plain.csv", "--model", "A*B"}, dir);
  std::string a = body(r.out), b = body(plain.out);
  // The scripts should differ only in the file name that follows "! Data:". The 13 is the length
  // of habits_rn.csv, and one occurrence is replaced.
  a.replace(a.find("habits_rn.csv"), 13, "habits_plain.csv");
  EXPECT_EQ(a, b);
  // anything but the row numbers is still refused
  std::ofstream(dir + "/habits_bad.csv") << ",A,n\n1,a,1\n3,b,2\n";
  const RunResult bad = run_design({"--data", "habits_bad.csv", "--model", "A"}, dir);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(
      bad.err,
      "tabfit-design: habits_bad.csv line 3: column 1 has no name, and it does not hold the row "
      "numbers 1, 2, 3, ... that R's write.csv writes there: give it a name\n");
}

TEST(Habits, RsNamesOfTheCodingsAndSortedLevels) {
  // The rows are chosen so that order of appearance, order by value and order by bytes all differ
  // for A: 10 comes first in the file and also by bytes, but 9 is the smaller number.
  const std::string dir = dir_with("habits_codes.csv", "A,B,n\n10,z,1\n9,z,2\n10,y,3\n9,y,4\n");
  for (auto [r_name, ours] : {std::pair{"treatment", "dummy"}, std::pair{"sum", "effect"}}) {
    const RunResult a =
        run_design({"--data", "habits_codes.csv", "--model", "A*B", "--coding", r_name}, dir);
    const RunResult b =
        run_design({"--data", "habits_codes.csv", "--model", "A*B", "--coding", ours}, dir);
    ASSERT_EQ(a.status, 0) << a.err;
    // Only the bodies can agree, because the opening comments repeat the command with the name of
    // the coding that was given.
    EXPECT_EQ(body(a.out), body(b.out)) << r_name;
  }
  // first appearance by default: 10 before 9, z before y
  const RunResult first = run_design({"--data", "habits_codes.csv", "--model", "A+B"}, dir);
  EXPECT_NE(first.out.find("!   A (2): 10, 9\n!   B (2): z, y\n"), std::string::npos) << first.out;
  // B varies fastest, so the cells run 10z, 10y, 9z, 9y and take the counts 1, 3, 2, 4, which is
  // not the order of the rows in the file.
  EXPECT_NE(first.out.find("data 4\n1 3\n2 4\n"), std::string::npos) << first.out;
  // sorted: numbers by value, names byte by byte; the counts follow the cells
  const RunResult sorted =
      run_design({"--data", "habits_codes.csv", "--model", "A+B", "--levels", "sorted"}, dir);
  EXPECT_NE(sorted.out.find("!   A (2): 9, 10\n!   B (2): y, z\n"), std::string::npos)
      << sorted.out;
  // Now the cells run 9y, 9z, 10y, 10z, so the counts are 4, 2, 3, 1. Levels sorted without moving
  // their counts would leave a valid script for the wrong table.
  EXPECT_NE(sorted.out.find("data 4\n4 2\n3 1\n"), std::string::npos) << sorted.out;
}

TEST(Habits, AbsentCombinationsAndColumnsOutsideTheFormula) {
  const std::string dir =
      dir_with("habits_absent.csv", "A,B,C,n\na,x,u,1\nb,x,u,2\na,y,v,3\na,x,v,5\n");
  // Four of the eight cells have a row. The message names the first gap in cell order: a,x,u and
  // a,x,v are present, so it is a,y,u.
  const RunResult refused = run_design({"--data", "habits_absent.csv", "--model", "A*B*C"}, dir);
  EXPECT_EQ(
      refused.err,
      "tabfit-design: habits_absent.csv: no row for the cell A=a, B=y, C=u (a count of 0 needs its "
      "row too, or give --absent zero)\n");
  const RunResult zero =
      run_design({"--data", "habits_absent.csv", "--model", "A*B*C", "--absent", "zero"}, dir);
  ASSERT_EQ(zero.status, 0) << zero.err;
  // With C fastest the lines are a,x (1 and 5), a,y (0 and 3), b,x (2 and 0) and b,y (0 and 0).
  EXPECT_NE(zero.out.find("data 8\n1 5\n0 3\n2 0\n0 0\n"), std::string::npos) << zero.out;

  // Filling absent cells does not settle what to do with C, so the unused column is refused even
  // though --absent zero is given.
  const RunResult unused =
      run_design({"--data", "habits_absent.csv", "--model", "A+B", "--absent", "zero"}, dir);
  EXPECT_EQ(unused.status, 2);
  EXPECT_EQ(unused.err,
            "tabfit-design: the column C is neither in the formula nor the count: put it in the "
            "formula, or give --sum-over C to add the counts over its levels\n");
  const RunResult summed = run_design(
      {"--data", "habits_absent.csv", "--model", "A+B", "--sum-over", "C", "--absent", "zero"},
      dir);
  ASSERT_EQ(summed.status, 0) << summed.err;
  // Cell a,x adds its two rows over C, 1 + 5 = 6; a,y and b,x keep 3 and 2; b,y has no row at any
  // level of C and becomes 0.
  EXPECT_NE(summed.out.find("data 4\n6 3\n2 0\n"), std::string::npos) << summed.out;
  const RunResult no_column =
      run_design({"--data", "habits_absent.csv", "--model", "A+B", "--sum-over", "D"}, dir);
  EXPECT_EQ(no_column.err,
            "tabfit-design: --sum-over 'D': habits_absent.csv has no factor column 'D' (its "
            "factors are A, "
            "B, C)\n");
}

TEST(Habits, UnknownValuesNameTheChoices) {
  const std::string dir = dir_with("habits_values.csv", "A,n\na,1\nb,2\n");
  // The binding copies each pair, which is what allows the loop to add the common options to args.
  for (auto [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"--levels", "alpha"}, "--levels 'alpha': expected first or sorted"},
           {{"--absent", "0"},
            "--absent '0': expected zero (without --absent a missing combination is refused)"},
           {{"--coding", "helmert"},
            "--coding 'helmert': expected treatment (or dummy) or sum (or effect)"}}) {
    args.insert(args.begin(), {"--data", "habits_values.csv", "--model", "A"});
    const RunResult r = run_design(args, dir);
    EXPECT_EQ(r.status, 2);
    // The whole of standard error is compared, so a second message after the first would fail.
    EXPECT_EQ(r.err, "tabfit-design: " + message + "\n");
  }
}

}  // namespace
}  // namespace tabfit::testing
