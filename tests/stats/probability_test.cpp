// P values: the chi-square upper tail (series, Fisher's approximation above
// 500) and the normal upper tail (Moran's Fourier series), against values
// computed here in other ways.
#include "stats/probability.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tabfit::stats {
namespace {

// Regularized upper incomplete gamma Q(a, x), in long double: the power
// series of P for x < a + 1, Lentz's continued fraction otherwise.
long double upper_gamma_q(long double a, long double x) {
  const long double lead = std::exp(a * std::log(x) - x - std::lgamma(a));
  if (x < a + 1) {
    long double term = 1 / a, sum = term;
    for (int k = 1; k < 10000 && term > sum * 1e-21L; ++k) {
      term *= x / (a + k);
      sum += term;
    }
    return 1 - lead * sum;
  }
  const long double tiny = 1e-300L;
  long double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
  for (int i = 1; i < 10000; ++i) {
    const long double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const long double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < 1e-21L) break;
  }
  return lead * h;
}

double chisq_reference(double x, int n) {
  return static_cast<double>(upper_gamma_q(n / 2.0L, x / 2.0L));
}

double normal_reference(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

TEST(ChiSquareTail, AgreesWithIncompleteGamma) {
  const struct {
    double x;
    int n;
    double rounded;  // the tabulated value to the digits shown
    double digits;
  } cases[] = {
      {3.841, 1, 0.050014, 1e-6},  {5.991, 2, 0.0500, 1e-4},   {18.307, 10, 0.0500, 1e-4},
      {0.5, 1, 0.4795, 1e-4},      {1e-10, 1, 0.999992, 1e-6}, {1.0, 3, 0.8013, 1e-4},
      {22.06, 2, 1.6e-5, 1e-6},    {0.37, 1, 0.543, 1e-3},     {150.0, 100, 0.000904, 1e-6},
      {100.0, 50, 3.455e-5, 1e-8}, {0.001, 100, 1.0, 1e-12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x=" << c.x << " n=" << c.n);
    const double p = chisqtail(c.x, c.n);
    // The series stops at the first term below 1e-7 of its leading one.
    EXPECT_NEAR(p, chisq_reference(c.x, c.n), 2e-7);
    EXPECT_NEAR(p, c.rounded, c.digits);
  }
}

TEST(ChiSquareTail, NoDegreesOfFreedomOrNoStatisticGiveOne) {
  for (int n : {0, -1, -50}) {
    EXPECT_EQ(chisqtail(3.0, n), 1.0) << n;
    EXPECT_EQ(chisqtail(1000.0, n), 1.0) << n;
  }
  for (int n : {1, 2, 7, 100}) {
    EXPECT_EQ(chisqtail(0.0, n), 1.0) << n;
    // A statistic just below 0 comes only from rounding in a nearly exact fit.
    EXPECT_EQ(chisqtail(-1e-13, n), 1.0) << n;
    EXPECT_EQ(chisqtail(-2.5, n), 1.0) << n;
  }
}

TEST(ChiSquareTail, NotANumberEndsAndGivesNotANumber) {
  // Its terms never fall below the cutoff, so the series must not be entered.
  for (int n : {1, 2, 7, 100}) {
    EXPECT_TRUE(std::isnan(chisqtail(std::nan(""), n))) << n;
  }
  EXPECT_EQ(chisqtail(std::nan(""), 0), 1.0);
  EXPECT_EQ(chisqtail(HUGE_VAL, 3), 0.0);
}

TEST(ChiSquareTail, FiveHundredIsTheLastValueOfTheSeries) {
  // At 500 the series still runs (over a thousand terms, no overflow up to 100
  // degrees of freedom) and leaves only rounding: with one degree of freedom a
  // residue of about 3e-14, where the normal approximation would give 0 exactly.
  const double p1 = chisqtail(500.0, 1);
  EXPECT_NE(p1, 0.0);
  EXPECT_LT(std::fabs(p1), 1e-12);
  for (int n : {2, 10, 50, 100}) {
    const double p = chisqtail(500.0, n);
    EXPECT_TRUE(std::isfinite(p)) << n;
    EXPECT_LT(std::fabs(p), 1e-12) << n;
  }
  // Above 500: sqrt(2x) - sqrt(2n - 1) is above 7 for n up to 100, so exactly 0.
  for (int n : {1, 2, 50, 100}) {
    EXPECT_EQ(chisqtail(std::nextafter(500.0, 1000.0), n), 0.0) << n;
    EXPECT_EQ(chisqtail(843.83, n), 0.0) << n;
    EXPECT_EQ(chisqtail(1e6, n), 0.0) << n;
  }
}

TEST(NormalTail, TabulatedValuesAndRange) {
  EXPECT_EQ(normaltail(0.0), 0.5);
  EXPECT_NEAR(normaltail(1.96), 0.024998, 1e-6);
  EXPECT_NEAR(normaltail(-1.96), 0.975002, 1e-6);
  EXPECT_EQ(normaltail(7.0), 0.0);
  EXPECT_EQ(normaltail(30.0), 0.0);
  EXPECT_EQ(normaltail(-7.0), 1.0);
  EXPECT_EQ(normaltail(-30.0), 1.0);
  // Close to the range limit the Fourier series is off by a few 1e-11: at 6.9
  // it gives about 6.4e-11 where the true tail is 2.6e-12.
  EXPECT_NEAR(normaltail(6.9), 6.43e-11, 0.02e-11);
  EXPECT_NEAR(normal_reference(6.9), 2.6e-12, 0.1e-12);
}

TEST(NormalTail, AgreesWithErfcAcrossTheRange) {
  for (int i = -699; i <= 699; ++i) {
    const double z = i / 100.0;
    EXPECT_NEAR(normaltail(z), normal_reference(z), 2e-10) << z;
    // The series is odd about 0: the two tails add to 1.
    EXPECT_NEAR(normaltail(z) + normaltail(-z), 1.0, 1e-15) << z;
  }
}

}  // namespace
}  // namespace tabfit::stats
