// The records of the fitting trace in a job larger than 100 cells or
// parameters: the step number and the values widen, the values of one record
// to one width, ten to a line.
#include "driver/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"

namespace tabfit::driver {
namespace {

TEST(Trace, StepNumberWidensInALargerJob) {
  EXPECT_EQ(
      testing::capture_stdout([] { trace_heading(" EM  Iteration ", 1234, io::Widths::grow); }),
      " EM  Iteration 1234\n");
  EXPECT_EQ(testing::capture_stdout([] { trace_heading(" IPF Iteration ", 7, io::Widths::grow); }),
            " IPF Iteration   7\n");
  // Within 100 cells and parameters the field stays i3.
  EXPECT_EQ(
      testing::capture_stdout([] { trace_heading(" EM  Iteration ", 1234, io::Widths::fixed); }),
      " EM  Iteration ***\n");
}

TEST(Trace, ValuesShareTheWidthOfTheWidest) {
  // Twelve values, one of them 123456.7: all in f8.1, ten on the first line
  // (the blank after the tenth is not written), two on the second.
  std::vector<double> v(12, 2.5);
  v[11] = 123456.7;
  std::string first;
  for (int k = 0; k < 10; ++k) first += (k == 0 ? "" : " ") + std::string("     2.5");
  EXPECT_EQ(testing::capture_stdout([&] { trace_values(v.data(), 12, io::Widths::grow); }),
            first + "\n     2.5 123456.7\n");
  EXPECT_EQ(testing::capture_stdout([&] {
              trace_values(v.data(), 12, io::Widths::fixed);
            }).substr(10 * 8 - 1),
            "\n    2.5 *******\n");
}

}  // namespace
}  // namespace tabfit::driver
