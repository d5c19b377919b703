// The covariance matrix in blocks of six columns, labelled by design column.
#include "report/covreport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/jobdata.h"
#include "support/capture.h"
#include "support/sizes.h"

namespace tabfit::report {
namespace {

// The leading npar x npar block of a matrix with leading dimension LDC, by
// columns with leading dimension npar, as a fit's result holds it.
std::vector<double> compact(const double* cov, int npar) {
  std::vector<double> m(static_cast<std::size_t>(npar) * npar);
  for (int k = 1; k <= npar; ++k) {
    for (int i = 1; i <= npar; ++i) at(m.data(), npar, i, k) = at(cov, LDC, i, k);
  }
  return m;
}

const char kHead[] =
    "\n"
    "  Covariance matrix for estimators -----------\n"
    "\n";

struct Cov {
  int sel[MAXPAR];
  double cov[LDC * MAXPAR] = {};
  Cov() {
    for (int i = 0; i < MAXPAR; ++i) sel[i] = i + 1;
  }
  std::string print(int npar) {
    const std::vector<double> m = compact(cov, npar);
    return testing::capture_stdout([&] { printcov(npar, sel, m.data()); });
  }
};

TEST(PrintCov, SevenParametersTakeTwoBlocks) {
  // cov(i, k) = (10 i + k) / 1000 above and on the diagonal, its negative
  // below, so that a transposed matrix would show. d10.4 of .012 is
  // " .1200E-01"; the trailing 1x of a row writes nothing.
  Cov c;
  for (int i = 1; i <= 7; ++i) {
    for (int k = 1; k <= 7; ++k) at(c.cov, LDC, i, k) = (i <= k ? 1 : -1) * (10 * i + k) / 1000.0;
  }
  std::string expected = kHead;
  expected += "        [ 1]       [ 2]       [ 3]       [ 4]       [ 5]       [ 6] \n";
  for (int i = 1; i <= 7; ++i) {
    expected += "[ " + std::to_string(i) + "] ";
    for (int k = 1; k <= 6; ++k) {
      expected += std::string(i <= k ? " " : "-") + "." + std::to_string(10 * i + k) + "00E-01";
      if (k < 6) expected += " ";
    }
    expected += "\n";
  }
  expected += "        [ 7] \n";
  for (int i = 1; i <= 7; ++i) {
    expected += "[ " + std::to_string(i) + "]  ." + std::to_string(10 * i + 7) + "00E-01\n";
  }
  EXPECT_EQ(c.print(7), expected);
}

TEST(PrintCov, LabelsAreTheSelectedColumns) {
  // Columns 4 and 2 after a select statement; column 100 does not fit i2.
  Cov c;
  c.sel[0] = 4;
  c.sel[1] = 2;
  c.sel[2] = 100;
  at(c.cov, LDC, 1, 1) = 1.0;
  at(c.cov, LDC, 2, 2) = 0.007309;
  at(c.cov, LDC, 3, 3) = -123456.0;
  EXPECT_EQ(c.print(3), std::string(kHead) +
                            "        [ 4]       [ 2]       [**] \n"
                            "[ 4]  .1000E+01  .0000E+00  .0000E+00\n"
                            "[ 2]  .0000E+00  .7309E-02  .0000E+00\n"
                            "[**]  .0000E+00  .0000E+00 -.1235E+06\n");
}

// The covariance block of an acceptance report: its printed values,
// read back and printed again, must give the same lines.
TEST(PrintCov, SharedCaseBlockReprints) {
  const std::string report =
      testing::read_file(std::string(TABFIT_ACCEPTANCE_CASES) + "/acm_homog_cov.out");
  const std::string start = "\n  Covariance matrix for estimators -----------\n";
  const std::size_t from = report.find(start);
  const std::size_t to = report.find("\nThis job took", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string block = report.substr(from, to - from);

  Cov c;
  const int npar = 7;
  std::istringstream lines(block);
  std::string line;
  int first = 1, row = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("        [", 0) == 0) {  // a column header starts a block
      row = 0;
      first = (line.find("[ 1]") != std::string::npos) ? 1 : 7;
      continue;
    }
    if (line.rfind("[", 0) != 0) continue;
    ++row;
    for (std::size_t pos = 5, k = first; pos + 10 <= line.size(); pos += 11, ++k) {
      at(c.cov, LDC, row, static_cast<int>(k)) = std::strtod(line.substr(pos, 10).c_str(), nullptr);
    }
  }
  ASSERT_EQ(row, npar);
  EXPECT_EQ(at(c.cov, LDC, 7, 7), 0.1678E-02);
  EXPECT_EQ(at(c.cov, LDC, 1, 2), -0.1239E-01);
  EXPECT_EQ(c.print(npar), block);
}

// Column numbers beyond two digits in a larger job: every label takes the
// width of the widest, and a heading gives up as many of its six blanks, so
// its closing bracket stays three columns before the end of its values.
TEST(PrintCov, ColumnNumbersWidenInALargerJob) {
  const double cov[] = {1.0, 0.0, 0.0, 2.0};
  const int three[] = {7, 150};
  EXPECT_EQ(testing::capture_stdout([&] { printcov(2, three, cov, io::Widths::grow); }),
            std::string(kHead) +
                "        [  7]      [150] \n"
                "[  7]  .1000E+01  .0000E+00\n"
                "[150]  .0000E+00  .2000E+01\n");
  const int four[] = {1000, 3};
  EXPECT_EQ(testing::capture_stdout([&] { printcov(2, four, cov, io::Widths::grow); }),
            std::string(kHead) +
                "        [1000]     [   3] \n"
                "[1000]  .1000E+01  .0000E+00\n"
                "[   3]  .0000E+00  .2000E+01\n");
}

}  // namespace
}  // namespace tabfit::report
