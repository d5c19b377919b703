// Goodness-of-fit statistics: which cells take part, the doubling of the
// likelihood ratio and the Freeman-Tukey deviate.
#include "stats/gof.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tabfit::stats {
namespace {

struct Gof {
  double xsq = -1, gsq = -1, ftsq = -1;
};

Gof run(const double* obs, const double* yfit, int nj) {
  Gof g;
  gofstats(obs, yfit, nj, g.xsq, g.gsq, g.ftsq);
  return g;
}

TEST(FtDeviate, ClosedForm) {
  // o = e = 1: 1 + sqrt(2) - sqrt(5).
  EXPECT_NEAR(ftdeviate(1.0, 1.0), 0.178146, 1e-6);
  // An empty cell: 1 - sqrt(4e + 1).
  EXPECT_DOUBLE_EQ(ftdeviate(0.0, 2.0), -2.0);
  EXPECT_DOUBLE_EQ(ftdeviate(0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(ftdeviate(4.0, 6.0), 2.0 + std::sqrt(5.0) - std::sqrt(25.0));
}

TEST(GofStats, TwoCellsByHand) {
  const double obs[] = {10.0, 20.0};
  const double fit[] = {15.0, 15.0};
  const Gof g = run(obs, fit, 2);
  EXPECT_DOUBLE_EQ(g.xsq, 50.0 / 15.0);
  EXPECT_DOUBLE_EQ(g.gsq, 2.0 * (10.0 * std::log(10.0 / 15.0) + 20.0 * std::log(20.0 / 15.0)));
  const double d1 = std::sqrt(10.0) + std::sqrt(11.0) - std::sqrt(61.0);
  const double d2 = std::sqrt(20.0) + std::sqrt(21.0) - std::sqrt(61.0);
  EXPECT_DOUBLE_EQ(g.ftsq, d1 * d1 + d2 * d2);
}

TEST(GofStats, ExactFitLeavesOnlyTheFreemanTukeyTerm) {
  const double obs[] = {1.0};
  const Gof g = run(obs, obs, 1);
  EXPECT_EQ(g.xsq, 0.0);
  EXPECT_EQ(g.gsq, 0.0);
  EXPECT_NEAR(g.ftsq, 0.0317, 1e-4);
}

TEST(GofStats, CellsWithoutFittedCountTakeNoPart) {
  // The first three cells add nothing: an empty cell fitted at 1e-5, and
  // counts fitted at 0 or below; the last one is the reference cell.
  const double obs[] = {0.0, 5.0, 3.0, 4.0};
  const double fit[] = {1e-5, 0.0, -2.0, 2.0};
  const Gof g = run(obs, fit, 4);
  const Gof ref = run(obs + 3, fit + 3, 1);
  EXPECT_EQ(g.xsq, ref.xsq);
  EXPECT_EQ(g.gsq, ref.gsq);
  EXPECT_EQ(g.ftsq, ref.ftsq);
  EXPECT_DOUBLE_EQ(ref.xsq, 2.0);
  EXPECT_DOUBLE_EQ(ref.gsq, 8.0 * std::log(2.0));

  // Just above the tolerance an empty cell counts.
  const double obs2[] = {0.0};
  const double fit2[] = {2e-5};
  const Gof g2 = run(obs2, fit2, 1);
  EXPECT_DOUBLE_EQ(g2.xsq, 2e-5);
  EXPECT_EQ(g2.gsq, 0.0);
}

// A count fitted above 0 counts however small its fitted count: a count of 1
// fitted at 1.3e-6 (the maximum of independence for 3000000, 1, 1, 1) is far
// from its fit, not a cell without one.
TEST(GofStats, ACountFittedAboveZeroAlwaysCounts) {
  const double obs[] = {1.0, 5.0};
  const double fit[] = {4.0 / 3000003.0, 1e-5};
  const Gof g = run(obs, fit, 2);
  EXPECT_DOUBLE_EQ(g.xsq,
                   (1.0 - fit[0]) * (1.0 - fit[0]) / fit[0] + (5.0 - 1e-5) * (5.0 - 1e-5) / 1e-5);
  EXPECT_DOUBLE_EQ(g.gsq, 2.0 * (std::log(1.0 / fit[0]) + 5.0 * std::log(5.0 / 1e-5)));
  const double d0 = 1.0 + std::sqrt(2.0) - std::sqrt(4.0 * fit[0] + 1.0);
  const double d1 = std::sqrt(5.0) + std::sqrt(6.0) - std::sqrt(4e-5 + 1.0);
  EXPECT_DOUBLE_EQ(g.ftsq, d0 * d0 + d1 * d1);
}

TEST(GofStats, EmptyObservedCellAddsNothingToTheLikelihoodRatio) {
  // o = 0, e = 2: xsq gains e, ftsq (1 - sqrt(9))^2 = 4, gsq nothing; an
  // observed count at or below 1e-5 is an empty cell for gsq only.
  const double obs[] = {0.0, 1e-5};
  const double fit[] = {2.0, 1.0};
  const Gof g = run(obs, fit, 2);
  EXPECT_EQ(g.gsq, 0.0);
  EXPECT_DOUBLE_EQ(g.xsq, 2.0 + (1e-5 - 1.0) * (1e-5 - 1.0) / 1.0);
  const double d2 = std::sqrt(1e-5) + std::sqrt(1.0 + 1e-5) - std::sqrt(5.0);
  EXPECT_DOUBLE_EQ(g.ftsq, 4.0 + d2 * d2);
}

TEST(GofStats, NoCells) {
  const double none[] = {0.0};
  const Gof g = run(none, none, 0);
  EXPECT_EQ(g.xsq, 0.0);
  EXPECT_EQ(g.gsq, 0.0);
  EXPECT_EQ(g.ftsq, 0.0);
}

}  // namespace
}  // namespace tabfit::stats
