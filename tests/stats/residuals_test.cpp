// The residuals of a fitted cell and the figures of an estimate, against
// their closed forms: a count of 4 fitted at 2.5 (leverage 0.4), a zero count
// (the deviance residual -sqrt(2 mu)), a cell fitted exactly (leverage 1: no
// adjusted residual), one fitted as zero (none at all); an estimate with its
// limits, and one whose variance is negative (no standard error).
#include "stats/residuals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tabfit::stats {
namespace {

TEST(Residuals, CellsAgainstTheirClosedForms) {
  const double nan = std::nan("");
  struct Case {
    double y, mu, h, least;
    double pearson, deviance, adjusted;
  } cases[] = {
      {4, 2.5, 0.4, 0.0, 1.5 / std::sqrt(2.5), std::sqrt(2 * (4 * std::log(4 / 2.5) - 1.5)),
       1.5 / std::sqrt(2.5 * 0.6)},
      {1, 2, 0.5, 0.0, -1 / std::sqrt(2.0), -std::sqrt(2 * (std::log(0.5) + 1)), -1.0},
      {0, 3, 0.25, 0.0, -std::sqrt(3.0), -std::sqrt(6.0), -3 / std::sqrt(2.25)},
      {5, 5, 1.0, 0.0, 0.0, 0.0, nan},
      {5, 5, 1.0 - 1e-9, 0.0, 0.0, 0.0, nan},
      {5, 5, nan, 0.0, 0.0, 0.0, nan},
      {2, 1e-6, 0.1, 1e-5, nan, nan, nan},
      {0, 0, 0.0, 0.0, nan, nan, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " at " << c.mu << ", h " << c.h);
    const CellResiduals r = cell_residuals(c.y, c.mu, c.h, c.least);
    for (auto [ours, want] : {std::pair{r.pearson, c.pearson}, std::pair{r.deviance, c.deviance},
                              std::pair{r.adjusted, c.adjusted}}) {
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(ours)) << ours;
      } else {
        EXPECT_NEAR(ours, want, 1e-15 * (1 + std::fabs(want)));
      }
    }
    if (c.mu > c.least) {
      EXPECT_DOUBLE_EQ(r.ft, std::sqrt(c.y) + std::sqrt(c.y + 1) - std::sqrt(4 * c.mu + 1));
    }
  }
}

TEST(Residuals, EstimateFigures) {
  const double z95 = static_cast<double>(1.96f);
  const EstimateFigures f = estimate_figures(0.5, 0.04);
  EXPECT_DOUBLE_EQ(f.se, 0.2);
  EXPECT_DOUBLE_EQ(f.z, 2.5);
  EXPECT_NEAR(f.p, 0.012419330651552278, 1e-17);  // 2 (1 - Phi(2.5))
  EXPECT_DOUBLE_EQ(f.exp, std::exp(0.5));
  EXPECT_DOUBLE_EQ(f.lower, std::exp(0.5 - z95 * 0.2));
  EXPECT_DOUBLE_EQ(f.upper, std::exp(0.5 + z95 * 0.2));
  const EstimateFigures bad = estimate_figures(0.5, -1e-12);
  EXPECT_TRUE(std::isnan(bad.se));
  EXPECT_TRUE(std::isnan(bad.z));
  EXPECT_TRUE(std::isnan(bad.p));
  EXPECT_TRUE(std::isnan(bad.lower));
  EXPECT_DOUBLE_EQ(bad.exp, std::exp(0.5));
}

}  // namespace
}  // namespace tabfit::stats
