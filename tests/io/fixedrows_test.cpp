// Rows written from the kept texts of their values are the records libf2c's
// formatted write makes of them: lines of 13 fields, a field too narrow for
// its value as asterisks, an empty row as an empty record, rows of more
// distinct values than are kept, in the echo's field and in a wider one.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "io/record.h"
#include "support/capture.h"

namespace tabfit::io {
namespace {

TEST(FixedRows, WriteTheRecordsOfTheFormattedWrite) {
  std::vector<std::vector<double>> rows = {
      {1.0, 0.0, -0.0, -1.0, 0.05, 0.15, 0.25, 99.94, 99.96, -9.96, 1e9, 1e-300},
      std::vector<double>(27, 1.0),  // three lines, the last of one field
      std::vector<double>(13, 0.0),  // one full line
      {},
      {std::nan(""), HUGE_VAL, -HUGE_VAL, 5.0},
  };
  std::vector<double> many;  // more distinct values than are kept
  for (int k = 0; k < 700; ++k) many.push_back(k * 0.01 - 3.0);
  rows.push_back(many);
  rows.push_back(many);
  // the field of the echo, and one widened for values that need it
  for (const std::string field : {"f4.1", "f7.1"}) {
    for (const std::vector<double>& row : rows) {
      const int n = static_cast<int>(row.size());
      const std::string want =
          testing::capture_stdout([&] { Formatted("(13(" + field + ",1x))").dbls(row.data(), n); });
      const std::string got = testing::capture_stdout([&] {
        FixedRows rows_written(13, field);
        rows_written.write(row.data(), n);
        rows_written.write(row.data(), n);  // the second time from the texts kept
      });
      EXPECT_EQ(got, want + want) << field << ", " << n << " values";
    }
  }
}

}  // namespace
}  // namespace tabfit::io
