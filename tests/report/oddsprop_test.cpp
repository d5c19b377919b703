// The records of the odds ratio and the proportions of a collapsed table.
#include "report/oddsprop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/limits.h"
#include "support/capture.h"

namespace tabfit::report {
namespace {

std::string report(const double* coll, int iodds, const int* oddscell, int iprop, int icase,
                   const int* propij) {
  return testing::capture_stdout(
      [&] { oddspropreport(coll, iodds, oddscell, iprop, icase, propij); });
}

TEST(OddsPropReport, OddsRatioAndProp) {
  // Prop and case both requested: only prop is printed.
  double coll[IMAX] = {10.0, 0.0, 5.0, 4.0};
  const int cells[] = {1, 2, 3, 4};
  const int ij[] = {4, 3};  // 4 / (4 + 5) = .444
  EXPECT_EQ(report(coll, 1, cells, 1, 1, ij),
            " --------------\n"
            "  OR     17.18\n"
            " --------------\n"
            " --------------\n"
            "\n"
            "  [ 4]\n"
            "---------  .444\n"
            "[ 4]+[ 3]\n"
            "\n"
            " --------------\n");
}

TEST(OddsPropReport, CaseAlone) {
  double coll[IMAX] = {3.0, 1.0};
  const int cells[] = {1, 2, 3, 4};
  const int ij[] = {1, 2};
  EXPECT_EQ(report(coll, 0, cells, 0, 1, ij),
            " --------------\n"
            "\n"
            " 2*[ 1]\n"
            "-----------  .857\n"
            "2*[ 1]+[ 2]\n"
            "\n"
            " --------------\n");
  EXPECT_EQ(report(coll, 0, cells, 0, 0, ij), "");
}

TEST(OddsPropReport, ProportionOfTwoEmptyCellsPrintsZero) {
  double coll[IMAX] = {};
  const int cells[] = {1, 2, 3, 4};
  const int ij[] = {1, 2};
  const std::string out = report(coll, 0, cells, 1, 0, ij);
  EXPECT_NE(out.find("\n---------  .000\n"), std::string::npos) << out;
}

TEST(PrintProportion, BootstrapBlockCarriesItsFigures) {
  // The bootstrap's block: the mean with its standard error and limits, and
  // the case numerator without the fit block's leading blank.
  const int ij[] = {1, 2};
  const double figures[] = {0.5, 0.1, 0.304, 0.696};
  EXPECT_EQ(testing::capture_stdout([&] { printproportion(2, ij, figures, 4); }),
            "\n"
            "2*[ 1]\n"
            "-----------  .500      .100      .304      .696\n"
            "2*[ 1]+[ 2]\n"
            "\n");
  EXPECT_EQ(testing::capture_stdout([&] { printproportion(1, ij, figures, 4); }),
            "\n"
            "  [ 1]\n"
            "---------  .500      .100      .304      .696\n"
            "[ 1]+[ 2]\n"
            "\n");
}

TEST(OddsPropReport, FieldsWidenAloneInALargerJob) {
  // Odds ratio ((1e4 * 1e4) / 1) / 8 = 1.25e7 needs f11.2; of the proportion's
  // cells only 100 needs a third digit, 7 keeps its two.
  double coll[IMAX] = {};
  coll[0] = 1e4;
  coll[1] = 1.0;
  coll[2] = 8.0;
  coll[3] = 1e4;
  coll[IMAX - 1] = 1.0;
  coll[6] = 3.0;
  const int cells[] = {1, 2, 3, 4};
  const int ij[] = {100, 7};
  EXPECT_EQ(
      testing::capture_stdout([&] { oddspropreport(coll, 1, cells, 1, 0, ij, io::Widths::grow); }),
      " --------------\n"
      "  OR 12500000.00\n"
      " --------------\n"
      " --------------\n"
      "\n"
      "  [100]\n"
      "---------  .250\n"
      "[100]+[ 7]\n"
      "\n"
      " --------------\n");
}

}  // namespace
}  // namespace tabfit::report
