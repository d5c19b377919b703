// The accurate tails against R's pchisq(x, df, lower.tail = FALSE) and
// 2 * pnorm(-|z|), to a relative 1e-12, far into the tail where one minus
// the lower tail would have lost every digit.
#include "stats/tail.h"

#include <gtest/gtest.h>

#include <cmath>

#include "stats/probability.h"

namespace {

using tabfit::stats::chisq_upper;
using tabfit::stats::normal_two_sided;

TEST(Tail, ChiSquareAgreesWithR) {
  const struct {
    double x, df, p;
  } cases[] = {
      {3.84, 1, 5.0043521248705224e-02},
      {100, 5, 5.2851483609432400e-20},
      {1000, 30, 5.1314353215725330e-191},
      {0.001, 2, 9.9950012497916929e-01},
      {25.5, 12, 1.2623370312314326e-02},
      // beyond the series' domain, and far into the tail
      {146.4, 9, 4.9064004703267250e-27},
      {300, 300, 4.8914177025064037e-01},
      {330, 280, 2.1353443406775082e-02},
      {1500, 1000, 1.0454640385979652e-22},
      // the df of large tables, where the gamma function of df / 2 overflows
      {1e-13, 20708, 1.0},
      {20000, 20708, 9.9978105745768131e-01},
      {21500, 20708, 5.9921950230605482e-05},
      {1056256.6715211663, 1048365, 2.7113814564677119e-08},
      {1200, 300, 8.1414836560590781e-108},
      {5000, 4000, 1.6633156038804330e-25},
      {20000, 19000, 2.2561934942312602e-07},
      {0.5, 900, 1.0},
      {1700, 100, 4.2940411779449449e-289},
      {1750, 100, 2.4638539511351220e-299},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(chisq_upper(c.x, c.df) / c.p, 1.0, 1e-12) << c.x << " on " << c.df;
  }
}

// The report's P: the series within 100 df, so that jobs within a hundred
// cells print as they always have; the accurate tail beyond, where the series
// gives NaN or infinities (at 300 df its product overflows). The document's:
// the accurate tail for every df, 1 at no df.
TEST(Tail, TheReportsAndTheDocumentsP) {
  for (int df : {1, 9, 50, 100}) {
    for (double x : {0.5, 10.0, 80.0, 146.4, 600.0}) {
      EXPECT_EQ(tabfit::stats::report_tail(x, df), tabfit::stats::chisqtail(x, df))
          << x << " " << df;
    }
  }
  EXPECT_TRUE(std::isnan(tabfit::stats::chisqtail(300.0, 300)) ||
              std::isinf(tabfit::stats::chisqtail(300.0, 300)) ||
              tabfit::stats::chisqtail(300.0, 300) < 0.0);
  EXPECT_NEAR(tabfit::stats::report_tail(300.0, 300) / 4.8914177025064037e-01, 1.0, 1e-12);
  EXPECT_NEAR(tabfit::stats::document_tail(146.4, 9) / 4.9064004703267250e-27, 1.0, 1e-12);
  EXPECT_EQ(tabfit::stats::document_tail(0.7, 0), 1.0);
  EXPECT_EQ(tabfit::stats::document_tail(1e-300, 3), 1.0);
  EXPECT_GE(tabfit::stats::document_tail(1e5, 3), 0.0);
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
