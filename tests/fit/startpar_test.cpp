// startpar: a saturated design reproduces its responses, the normal
// equations of over-determined designs (up to 100 parameters), the failures
// (dependent, nearly dependent and zero columns, too few rows, sizes beyond
// the limits) and the codes of the inner routines.
#include "fit/startpar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using tabfit::fit::givinc;
using tabfit::fit::givsing;
using tabfit::fit::givsolve;
using tabfit::fit::startpar;

tabfit::fit::GivensWork work;

struct Uniform {
  std::uint64_t state;
  double operator()() {  // in [-1, 1)
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0;
  }
};

// A design of 100 x 101 by columns and the responses, on the heap with the
// job data's sizes.
struct Design {
  int nrow, npar;
  std::vector<double> c = std::vector<double>(100 * 101, 0.0);
  std::vector<double> beta = std::vector<double>(100, 0.0);
  double& at(int i, int k) { return c[(k - 1) * 100 + (i - 1)]; }
  double response(int i) const { return beta[i - 1] > 0.0 ? beta[i - 1] : 0.0; }
};

Design random_design(int nrow, int npar, std::uint64_t seed) {
  Design d{nrow, npar};
  Uniform u{seed};
  for (int i = 1; i <= nrow; ++i) {
    for (int k = 1; k <= npar; ++k) d.at(i, k) = u();
    d.beta[i - 1] = 3.0 * u();  // some negative: response 0
  }
  return d;
}

TEST(Startpar, SaturatedDesignReproducesTheResponses) {
  // Effect-coded saturated model of a 2 x 3 table; fitted counts above 1,
  // below 1 and 0 (log 0 = -inf).
  const double design[6][6] = {{1, 1, 1, 0, 1, 0},   {1, 1, 0, 1, 0, 1},   {1, 1, -1, -1, -1, -1},
                               {1, -1, 1, 0, -1, 0}, {1, -1, 0, 1, 0, -1}, {1, -1, -1, -1, 1, 1}};
  const double xfit[6] = {21.4, 0.5, 19.3, 0.0, 25.7, 1.0};
  Design d{6, 6};
  for (int i = 1; i <= 6; ++i) {
    for (int k = 1; k <= 6; ++k) d.at(i, k) = design[i - 1][k - 1];
    d.beta[i - 1] = std::log(xfit[i - 1]);
  }
  const Design in = d;
  int ifault = 0;
  startpar(d.c.data(), 100, 6, 6, d.beta.data(), ifault, work);
  ASSERT_EQ(ifault, 0);
  for (int i = 1; i <= 6; ++i) {
    double fitted = 0.0;
    for (int k = 1; k <= 6; ++k) fitted += d.at(i, k) * d.beta[k - 1];
    EXPECT_NEAR(fitted, in.response(i), 1e-12) << "row " << i;
  }
}

TEST(Startpar, CoefficientsSolveTheNormalEquations) {
  struct Case {
    int nrow, npar;
  } cases[] = {{20, 5}, {7, 7}, {100, 99}, {100, 100}};
  for (const Case& t : cases) {
    Design d = random_design(t.nrow, t.npar, 17 + t.npar);
    const Design in = d;
    int ifault = 0;
    startpar(d.c.data(), 100, t.nrow, t.npar, d.beta.data(), ifault, work);
    ASSERT_EQ(ifault, 0) << "npar " << t.npar;
    // C'(C b - y) = 0, relative to the size of C'y.
    std::vector<double> resid(t.nrow);
    for (int i = 1; i <= t.nrow; ++i) {
      double f = 0.0;
      for (int k = 1; k <= t.npar; ++k) f += d.at(i, k) * d.beta[k - 1];
      resid[i - 1] = f - in.response(i);
    }
    for (int k = 1; k <= t.npar; ++k) {
      double g = 0.0, scale = 0.0;
      for (int i = 1; i <= t.nrow; ++i) {
        g += d.at(i, k) * resid[i - 1];
        scale += std::fabs(d.at(i, k) * in.response(i));
      }
      EXPECT_NEAR(g, 0.0, 1e-9 * (1.0 + scale)) << "npar " << t.npar << " column " << k;
    }
    // The responses beyond the parameters are left as they were.
    for (int i = t.npar + 1; i <= 100; ++i) EXPECT_EQ(d.beta[i - 1], in.beta[i - 1]);
  }
}

TEST(Startpar, RankDeficientDesignsFail) {
  struct Case {
    const char* what;
    int nrow;
    void (*alter)(Design&);
  } cases[] = {
      {"two equal columns", 12,
       [](Design& d) {
         for (int i = 1; i <= 12; ++i) d.at(i, 4) = d.at(i, 2);
       }},
      {"a column that is a combination", 12,
       [](Design& d) {
         for (int i = 1; i <= 12; ++i) d.at(i, 3) = d.at(i, 1) - 2.0 * d.at(i, 2);
       }},
      {"a zero column", 12,
       [](Design& d) {
         for (int i = 1; i <= 12; ++i) d.at(i, 5) = 0.0;
       }},
      {"nearly equal columns (residual weight ~1e-14)", 12,
       [](Design& d) {
         for (int i = 1; i <= 12; ++i) d.at(i, 4) = d.at(i, 2);
         d.at(1, 4) += 1e-7;
       }},
      {"fewer rows than parameters", 4, [](Design&) {}},
  };
  for (const Case& t : cases) {
    Design d = random_design(12, 5, 99);
    t.alter(d);
    int ifault = 0;
    startpar(d.c.data(), 100, t.nrow, 5, d.beta.data(), ifault, work);
    EXPECT_EQ(ifault, 5) << t.what;
  }
  // A residual weight of ~1e-10 is above the absolute threshold 1e-12.
  Design d = random_design(12, 5, 99);
  for (int i = 1; i <= 12; ++i) d.at(i, 4) = d.at(i, 2);
  d.at(1, 4) += 1e-5;
  int ifault = 0;
  startpar(d.c.data(), 100, 12, 5, d.beta.data(), ifault, work);
  EXPECT_EQ(ifault, 0);
}

// The triangle is sized by the parameters; sizes beyond the limits, and a
// leading dimension below the rows, fail with the responses unchanged.
TEST(Startpar, SizesBeyondTheLimitsFailWithTheResponsesUnchanged) {
  Design d = random_design(100, 100, 5);
  const Design in = d;
  const struct {
    int ld, nrow, npar;
  } cases[] = {{100, 100, tabfit::kMaxParams + 1}, {100, 100, -1}, {99, 100, 10}, {100, -1, 10}};
  for (const auto& t : cases) {
    int ifault = 0;
    startpar(d.c.data(), t.ld, t.nrow, t.npar, d.beta.data(), ifault, work);
    EXPECT_EQ(ifault, 5) << t.ld << " " << t.nrow << " " << t.npar;
    EXPECT_EQ(d.beta, in.beta);
  }
}

TEST(Startpar, InnerRoutineCodes) {
  std::vector<double> tri(10, 0.0), row = {1.0, 2.0, 3.0, 4.0}, coef(3, 0.0);
  for (int k = 1; k <= 4; ++k) tri[k * (k + 1) / 2 - 1] = -1.0;
  int ierr = 99;
  givinc(tri.data(), 9, 4, row.data(), 1.0, ierr);
  EXPECT_EQ(ierr, 1) << "capacity below nc(nc+1)/2";
  givinc(tri.data(), 10, 4, row.data(), -1.0, ierr);
  EXPECT_EQ(ierr, 2) << "negative variance";
  givsing(tri.data(), 9, 4, 1e-12, row.data(), ierr);
  EXPECT_EQ(ierr, 1);
  givsolve(tri.data(), 10, 4, coef.data(), 2, ierr);
  EXPECT_EQ(ierr, 1) << "too few coefficients";
  // One row in an empty triangle: pivot row 1 only; rows 2 and 3 stay
  // empty and their coefficients are 0.
  givinc(tri.data(), 10, 4, row.data(), 1.0, ierr);
  EXPECT_EQ(ierr, 0);
  givsing(tri.data(), 10, 4, 1e-12, row.data(), ierr);
  EXPECT_EQ(ierr, 0);
  givsolve(tri.data(), 10, 4, coef.data(), 3, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_DOUBLE_EQ(coef[0], 4.0);
  EXPECT_EQ(coef[1], 0.0);
  EXPECT_EQ(coef[2], 0.0);
}

}  // namespace
