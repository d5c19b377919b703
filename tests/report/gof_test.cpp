// The goodness-of-fit block: the P values, the fields and their widening.
#include "report/gof.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace tabfit::report {
namespace {

std::string printed(int df, double xsq, double gsq, double ftsq) {
  return testing::capture_stdout([&] { printgof(df, xsq, gsq, ftsq); });
}

TEST(PrintGof, Block) {
  // gsq 5.991 on 2 df is the 5% point; xsq 0 gives P 1; 600 is beyond the
  // series and gives P 0. f7.2 and f4.2 write no leading zero.
  EXPECT_EQ(printed(2, 0.0, 5.991, 600.0),
            "\n"
            "   Gibbs Chi-square =    5.99 P= .05\n"
            " Pearson Chi-square =     .00 P=1.00\n"
            "     F-T Chi-square =  600.00 P= .00\n"
            "                 df =    2\n");
}

TEST(PrintGof, SaturatedAndNegativeDfAndWideValues) {
  // df 0 or below gives P 1.00; a statistic of 10000 or more fills f7.2 with
  // asterisks; a negative df is printed as it is.
  EXPECT_EQ(printed(0, 0.5, 12345.678, 3.0),
            "\n"
            "   Gibbs Chi-square = ******* P=1.00\n"
            " Pearson Chi-square =     .50 P=1.00\n"
            "     F-T Chi-square =    3.00 P=1.00\n"
            "                 df =    0\n");
  EXPECT_EQ(printed(-3, 1.0, 1.0, 1.0).substr(1 + 37 * 3), "                 df =   -3\n");
}

TEST(PrintGof, StatisticsAndDfWidenInALargerJob) {
  // The three statistics share the width of the widest, 123456.78 in f9.2, so
  // the P values stay in one column; df 12345 takes i5. The P values (all
  // three statistics beyond the series): 0, .497 and .986.
  EXPECT_EQ(testing::capture_stdout(
                [] { printgof(12345, 12345.6, 123456.78, 12000.5, io::Widths::grow); }),
            "\n"
            "   Gibbs Chi-square = 123456.78 P= .00\n"
            " Pearson Chi-square =  12345.60 P= .50\n"
            "     F-T Chi-square =  12000.50 P= .99\n"
            "                 df = 12345\n");
}

}  // namespace
}  // namespace tabfit::report
