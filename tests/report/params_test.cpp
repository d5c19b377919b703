// The parameter estimates block: numbering and names by the design column,
// exp(estimate) and its 95% limits with the single-precision 1.96.
#include "report/params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
    "  Full Table ------------------------------- \n"
    "     Parameter      S.E.  exp(Par)   95% Confidence Limits   Term name\n";

struct Params {
  int sel[MAXPAR];
  double cov[LDC * MAXPAR] = {};
  double beta[MAXPAR] = {};
  char labels[MAXPAR][LABELLEN];
  char after[LABELLEN];  // what a read past the last term name would find

  Params() {
    for (int i = 0; i < MAXPAR; ++i) sel[i] = i + 1;
    std::memset(labels, ' ', sizeof labels);
    std::memcpy(after, "OUTSIDE!!!", LABELLEN);
  }
  void label(int col, const char* name) { std::memcpy(labels[col - 1], name, std::strlen(name)); }
  std::string print(int npar) {
    const std::vector<double> m = compact(cov, npar);
    return testing::capture_stdout(
        [&] { printparams(npar, sel, m.data(), beta, labels[0], MAXPAR); });
  }
};

// One row as the format "(a1,i2,a1,f9.3,4(2x,f9.3),4x,a10)" lays it out.
std::string row(const char* num, const char* est, const char* se, const char* expp, const char* lo,
                const char* hi, const char* label) {
  return std::string("[") + num + "]" + est + "  " + se + "  " + expp + "  " + lo + "  " + hi +
         "    " + label + "\n";
}

TEST(PrintParams, DefaultNumberingAndBlankNames) {
  // Variance 0: S.E. .000 and both limits equal to exp(Par) = 1 for beta 0.
  // beta .5, se .1: exp .5 = 1.6487, exp(.304) = 1.3553, exp(.696) = 2.0057.
  Params p;
  p.beta[1] = 0.5;
  at(p.cov, LDC, 2, 2) = 0.01;
  at(p.cov, LDC, 1, 2) = at(p.cov, LDC, 2, 1) = 5.0;  // off the diagonal: not used
  EXPECT_EQ(
      p.print(2),
      std::string(kHead) +
          row(" 1", "     .000", "     .000", "    1.000", "    1.000", "    1.000", "          ") +
          row(" 2", "     .500", "     .100", "    1.649", "    1.355", "    2.006", "          "));
}

TEST(PrintParams, SelectedColumnsCarryTheirNumbersAndNames) {
  // Parameters from columns 3 and 1, in that order; names of 10 characters
  // fill the field, shorter ones are padded.
  Params p;
  p.sel[0] = 3;
  p.sel[1] = 1;
  p.label(1, "mean");
  p.label(2, "unused");
  p.label(3, "ABCDEFGHIJ");
  p.beta[0] = -1.0;
  at(p.cov, LDC, 1, 1) = 0.25;
  at(p.cov, LDC, 2, 2) = 4.0;
  p.beta[1] = 2.0;
  // exp(-1) = .368, exp(-1.98) = .138, exp(-.02) = .980;
  // exp(2) = 7.389, exp(-1.92) = .147, exp(5.92) = 372.41.
  EXPECT_EQ(
      p.print(2),
      std::string(kHead) +
          row(" 3", "   -1.000", "     .500", "     .368", "     .138", "     .980", "ABCDEFGHIJ") +
          row(" 1", "    2.000", "    2.000", "    7.389", "     .147", "  372.412", "mean      "));
}

TEST(PrintParams, ColumnNumbersBeyondTwoDigits) {
  // Column 100 is written as asterisks and still has its name; a column
  // outside 1..100 has none (nothing is read past the names).
  Params p;
  p.sel[0] = 100;
  p.sel[1] = 101;
  p.sel[2] = 0;
  p.label(100, "last");
  const std::string out = p.print(3);
  const std::string zero = "     .000       .000      1.000      1.000      1.000    ";
  EXPECT_EQ(out, std::string(kHead) + "[**]" + zero + "last      \n" + "[**]" + zero +
                     "          \n" + "[ 0]" + zero + "          \n");
}

TEST(PrintParams, LimitsUseTheSinglePrecisionQuantile) {
  // se 10 and beta = 19.6 + log(1.0005002): with 1.96 exactly the lower limit
  // would be 1.0005002 (printed 1.001); 1.96 in single precision is larger by
  // 3.8e-8, which moves it to 1.0004998, printed 1.000. exp(Par) and the upper
  // limit do not fit f9.3.
  Params p;
  p.beta[0] = 19.6 + std::log(1.0005002);
  at(p.cov, LDC, 1, 1) = 100.0;
  EXPECT_EQ(p.print(1), std::string(kHead) + row(" 1", "   19.601", "   10.000", "*********",
                                                 "    1.000", "*********", "          "));
}

// 150 parameters: column numbers take three columns; exp(12) = 162754.791
// and exp(12 + .98) = 433653.028 widen their columns to f10.3, the estimates,
// errors and lower limits (exp(11.02) = 61083.678) keep f9.3. se .5 for all:
// limits exp(-/+ .98) = .375 and 2.664 for beta 0.
TEST(PrintParams, ColumnsWidenInALargerJob) {
  const int npar = 150;
  std::vector<int> sel(npar);
  std::vector<double> beta(npar, 0.0), cov(static_cast<std::size_t>(npar) * npar, 0.0);
  for (int i = 1; i <= npar; ++i) {
    sel[i - 1] = i;
    at(cov.data(), npar, i, i) = 0.25;
  }
  beta[npar - 1] = 12.0;
  std::vector<char> labels(static_cast<std::size_t>(npar) * LABELLEN, ' ');
  std::memcpy(labels.data(), "mean", 4);
  const std::string out = testing::capture_stdout([&] {
    printparams(npar, sel.data(), cov.data(), beta.data(), labels.data(), npar, io::Widths::grow);
  });
  const std::string row1 =
      "[  1]     .000       .500       1.000       .375       2.664    mean      \n";
  const std::string row150 =
      "[150]   12.000       .500  162754.791  61083.678  433653.028              \n";
  ASSERT_EQ(out.size(), sizeof kHead - 1 + npar * row1.size());
  EXPECT_EQ(out.substr(sizeof kHead - 1, row1.size()), row1);
  EXPECT_EQ(out.substr(out.size() - row150.size()), row150);
  EXPECT_EQ(out.find('*'), std::string::npos);
}

}  // namespace
}  // namespace tabfit::report
