// The accurate tails against R's pchisq(x, df, lower.tail = FALSE) and
// 2 * pnorm(-|z|), to a relative 1e-12, far into the tail where one minus
// the lower tail would have lost every digit.
#include "stats/tail.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tabfit::stats::chisq_upper;
using tabfit::stats::normal_two_sided;

TEST(Tail, ChiSquareAgreesWithR) {
  const struct {
    double x, df, p;
  } cases[] = {
      {3.84, 1, 5.0043521248705224e-02},   {100, 5, 5.2851483609432400e-20},
      {1000, 30, 5.1314353215725330e-191}, {0.001, 2, 9.9950012497916929e-01},
      {25.5, 12, 1.2623370312314326e-02},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(chisq_upper(c.x, c.df) / c.p, 1.0, 1e-12) << c.x << " on " << c.df;
  }
}

TEST(Tail, ChiSquareEdges) {
  EXPECT_EQ(chisq_upper(0.0, 3), 1.0);
  EXPECT_EQ(chisq_upper(-1e-9, 3), 1.0);  // rounding of a nearly exact fit
  EXPECT_EQ(chisq_upper(1e-9, 0), 1.0);   // a saturated model
  EXPECT_EQ(chisq_upper(0.5, 0), 0.0);
  EXPECT_EQ(chisq_upper(INFINITY, 4), 0.0);
  EXPECT_TRUE(std::isnan(chisq_upper(NAN, 4)));
}

TEST(Tail, NormalTwoSidedAgreesWithR) {
  EXPECT_NEAR(normal_two_sided(1.96) / 4.9995790296440856e-02, 1.0, 1e-12);
  EXPECT_NEAR(normal_two_sided(-8.5) / 1.8959069644406638e-17, 1.0, 1e-12);
  EXPECT_EQ(normal_two_sided(0.0), 1.0);
}

}  // namespace
