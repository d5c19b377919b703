// The elapsed-time line: whole seconds up to 119, then minutes, then hours.
#include <gtest/gtest.h>

#include "driver/runjob.h"
#include "support/capture.h"

namespace tabfit::driver {
namespace {

// Runs timereport against a fake clock set a chosen number of seconds past a fixed start, and
// compares the captured line exactly.
long long elapsed_now = 0;
long long fake_clock() { return elapsed_now; }

std::string line_for(long long seconds) {
  // Must use the same start as the call below, so that the difference is exactly the seconds asked
  // for.
  elapsed_now = 1000000000L + seconds;
  return testing::capture_stdout([] { timereport(1000000000, fake_clock); });
}

TEST(TimeReport, SecondsMinutesHours) {
  // Cases sit on both sides of each change of unit: 7199 / 60 = 119.98 prints as 120.0 minutes,
  // while 7200 turns to hours.
  const struct {
    long long seconds;
    const char* line;
  } cases[] = {
      {0, "\nThis job took     0 seconds\n"},   {119, "\nThis job took   119 seconds\n"},
      {120, "\nThis job took   2.0 minutes\n"}, {7199, "\nThis job took 120.0 minutes\n"},
      {7200, "\nThis job took   2.0 hours\n"},  {45000, "\nThis job took  12.5 hours\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(line_for(c.seconds), c.line);
  }
}

}  // namespace
}  // namespace tabfit::driver
