// The progress line with the clock driven by the test: drawn at the first
// sample a quarter of a second after the start, then no more than four times
// a second, never for the last sample, and cleared at the end only if it was
// drawn; nothing at all without a terminal.
#include "driver/progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace tabfit::driver {
namespace {

using Clock = Progress::Clock;
using std::chrono::milliseconds;

// What the line writes, into memory, with a clock the test moves.
struct Terminal {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  Clock::time_point now{};
  ~Terminal() {
    std::fclose(out);
    std::free(data);
  }
  std::string text() {
    std::fflush(out);
    return std::string(data, size);
  }
  std::function<Clock::time_point()> clock() {
    return [this] { return now; };
  }
};

const std::string kClear = "\r\033[K";

TEST(Progress, DrawnAtMostFourTimesASecondAndClearedAtTheEnd) {
  Terminal t;
  const std::string two = kClear + "tabfit: bootstrap sample 2 of 10, 0 s, about 1 s to go" +
                          kClear + "tabfit: bootstrap sample 4 of 10, 3 s, about 4 s to go";
  {
    Progress p(true, t.clock(), t.out);
    ASSERT_EQ(p.observer(), &p);
    t.now += milliseconds(249);
    p.sample_done(1, 10);
    EXPECT_EQ(t.text(), "");
    t.now += milliseconds(1);
    p.sample_done(2, 10);  // 0.25 s: 2 done, 8 to go at 0.125 s each
    EXPECT_EQ(t.text(), kClear + "tabfit: bootstrap sample 2 of 10, 0 s, about 1 s to go");
    t.now += milliseconds(249);
    p.sample_done(3, 10);
    t.now += milliseconds(2251);
    p.sample_done(4, 10);  // 2.75 s: 6 to go at 0.6875 s each
    EXPECT_EQ(t.text(), two);
    t.now += milliseconds(1000);
    p.sample_done(10, 10);  // the last: the line is about to go
    EXPECT_EQ(t.text(), two);
  }
  EXPECT_EQ(t.text(), two + kClear);
}

TEST(Progress, NothingWhenNeverDrawnOrWithoutATerminal) {
  Terminal quick;
  {
    Progress p(true, quick.clock(), quick.out);
    quick.now += milliseconds(100);
    p.sample_done(1, 2);
    p.sample_done(2, 2);
  }
  EXPECT_EQ(quick.text(), "");

  Terminal none;
  Progress p(false, none.clock(), none.out);
  EXPECT_EQ(p.observer(), nullptr);
}

}  // namespace
}  // namespace tabfit::driver
