// The problem summary: counts of cells and parameters, the criterion and the
// method.
#include "input/summary.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"

namespace tabfit::input {
namespace {

// Criterion and method stay fixed, so only the three counts vary; the criterion is 0.001 in single
// precision, widened to double.
std::string summary(int nx, int nj, int npar) {
  return testing::capture_stdout([&] { printsummary(nx, nj, npar, 0.0010000000474974513, 1); });
}

TEST(PrintSummary, EachCountWidensAloneBeyondThreeDigits) {
  const std::string block =
      "\n\n  Output: \n\n"
      "  No. cells complete table= %1\n"
      "  No. cells observed table= %2\n"
      "  No. parameters estimated= %3\n"
      "  Convergence criterion   =  .100E-02\n"
      "\n  Fitting via Fisher score algorithm\n\n";
  // Works on a copy, so block keeps its markers for the next call; each marker is two characters,
  // hence the length 2.
  auto with = [&](const std::string& a, const std::string& b, const std::string& c) {
    std::string s = block;
    s.replace(s.find("%1"), 2, a);
    s.replace(s.find("%2"), 2, b);
    s.replace(s.find("%3"), 2, c);
    return s;
  };
  EXPECT_EQ(summary(100, 4, 100), with("100", "  4", "100"));
  // 20000 takes five columns and 1500 four, yet 7 is still padded to three.
  EXPECT_EQ(summary(20000, 1500, 7), with("20000", "1500", "  7"));
}

}  // namespace
}  // namespace tabfit::input
