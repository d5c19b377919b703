// The observed table (observed, fitted, Freeman-Tukey deviate) and the full
// table, byte for byte as their formats write them.
#include "report/tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"

namespace tabfit::report {
namespace {

const char kObservedHead[] =
    "\n"
    "  Observed Table ------------------------- \n"
    "       Observed    Fitted      F-T Deviate \n";

TEST(PrintObserved, RowsByHand) {
  // Cell 1 is empty: deviate 1 - sqrt(9) = -2. Cell 2: 2 + sqrt(5) - sqrt(17),
  // about .113. Each row: 1x, "[", i2, "] ", two f9.2, 8x, f5.2.
  const double obs[] = {0.0, 4.0};
  const double fit[] = {2.0, 4.0};
  const std::string out = testing::capture_stdout([&] { printobserved(2, obs, fit); });
  EXPECT_EQ(out, std::string(kObservedHead) + " [ 1] " + "      .00" + "     2.00" + "        " +
                     "-2.00\n" + " [ 2] " + "     4.00" + "     4.00" + "        " + "  .11\n");
}

TEST(PrintObserved, NoCellsGiveTheHeadingsOnly) {
  const double none[] = {0.0};
  EXPECT_EQ(testing::capture_stdout([&] { printobserved(0, none, none); }), kObservedHead);
}

TEST(PrintObserved, DeviatesTooWideForTheirFieldAreAsterisks) {
  // 1 - sqrt(4 * 30 + 1) = -10.00 and sqrt(2550) + sqrt(2551) - 1, about
  // 100.005, need six columns; -9.98 and 99.01 still fit.
  const double obs[] = {0.0, 0.0, 2550.0, 2500.0};
  const double fit[] = {30.0, 29.9, 0.0, 0.0};
  const std::string out = testing::capture_stdout([&] { printobserved(4, obs, fit); });
  EXPECT_EQ(out.substr(sizeof kObservedHead - 1),
            " [ 1]       .00    30.00        *****\n"
            " [ 2]       .00    29.90        -9.98\n"
            " [ 3]   2550.00      .00        *****\n"
            " [ 4]   2500.00      .00        99.01\n");
}

TEST(PrintObserved, CellNumberHundredIsAsterisks) {
  double obs[100], fit[100];
  for (int i = 0; i < 100; ++i) obs[i] = fit[i] = 1.0;
  const std::string out = testing::capture_stdout([&] { printobserved(100, obs, fit); });
  const std::string row99 = " [99]      1.00     1.00          .18\n";
  const std::string row100 = " [**]      1.00     1.00          .18\n";
  ASSERT_GE(out.size(), row99.size() + row100.size());
  EXPECT_EQ(out.substr(out.size() - row99.size() - row100.size()), row99 + row100);
  EXPECT_EQ(out.size(), sizeof kObservedHead - 1 + 100 * row100.size());
}

TEST(PrintFull, RowsStartWithTheBracket) {
  // "(a1,i2,a1,f9.2)": the a1 of "] " writes only the bracket.
  const double xfit[] = {1.5, 123.456, 0.5, 1234567.0};
  EXPECT_EQ(testing::capture_stdout([&] { printfull(4, xfit); }),
            "\n"
            "  Full Table ---- \n"
            "        Fitted    \n"
            "[ 1]     1.50\n"
            "[ 2]   123.46\n"
            "[ 3]      .50\n"
            "[ 4]*********\n");
}

// A table of 1500 cells: cell numbers take four columns, and each column of
// figures the width of its widest: the observed count 1e8 twelve, the
// deviate of cell 1, 1e4 + sqrt(1e8 + 1) - sqrt(17) = 19995.877, eight; the
// fitted counts keep f9.2.
TEST(PrintObserved, ColumnsWidenInALargerJob) {
  const int nj = 1500;
  std::vector<double> obs(nj, 4.0), fit(nj, 4.0);
  obs[0] = 1e8;
  const std::string out =
      testing::capture_stdout([&] { printobserved(nj, obs.data(), fit.data(), io::Widths::grow); });
  const std::string small = "        4.00     4.00             .11\n";  // deviate .113
  const std::string expected = std::string(kObservedHead) + " [   1] 100000000.00     4.00" +
                               "        19995.88\n" + " [   2] " + small;
  ASSERT_GT(out.size(), expected.size());
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  EXPECT_EQ(out.substr(out.size() - 2 * (8 + small.size())),
            " [1499] " + small + " [1500] " + small);
  EXPECT_EQ(out.size(), sizeof kObservedHead - 1 + nj * (8 + small.size()));
  EXPECT_EQ(out.find('*'), std::string::npos);

  // The same table in a job within 100 cells and parameters: as before.
  const std::string fixed =
      testing::capture_stdout([&] { printobserved(nj, obs.data(), fit.data()); });
  EXPECT_EQ(fixed.substr(sizeof kObservedHead - 1, 38), " [ 1] *********     4.00        *****\n");
}

TEST(PrintFull, CellNumbersAndCountsWidenInALargerJob) {
  std::vector<double> xfit(1000, 1.5);
  xfit[999] = 1234567.0;
  const std::string out =
      testing::capture_stdout([&] { printfull(1000, xfit.data(), io::Widths::grow); });
  const std::string head =
      "\n"
      "  Full Table ---- \n"
      "        Fitted    \n"
      "[   1]      1.50\n"
      "[   2]      1.50\n";
  const std::string tail = "[ 999]      1.50\n[1000]1234567.00\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

}  // namespace
}  // namespace tabfit::report
