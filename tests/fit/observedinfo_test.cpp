// The observed information of an incomplete table against a finite-difference
// Hessian of the observed-data log-likelihood, at estimates that are not the
// maximum (where it differs most from the expected information) and for
// tables of both kinds: the ABO blood groups (genotypes summed into
// phenotypes) and two latent classes of three binary items. And the
// covariance it gives: a parameter run off toward infinity, whose column's
// cells are fitted near zero, has none, and the others are the inverse over
// the rest.
#include "fit/observedinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tabfit::fit {
namespace {

struct Table {
  int nx, nj, p;
  std::vector<int> filter;
  std::vector<double> obs;
  std::vector<double> c;  // by columns, nx rows
  std::vector<double> beta;
};

// Genotypes AA AB AO BA BB BO OA OB OO: constant, A genes, B genes; the
// phenotypes A, B, AB, O (Rao's counts).
Table abo() {
  Table t{9, 4, 3, {1, 3, 1, 3, 2, 2, 1, 2, 4}, {182, 60, 17, 176}, {}, {3.0, 0.8, -1.1}};
  const int a[9] = {2, 1, 1, 1, 0, 0, 1, 0, 0}, b[9] = {0, 1, 0, 1, 2, 1, 0, 1, 0};
  t.c.assign(27, 0.0);
  for (int i = 0; i < 9; ++i) {
    t.c[i] = 1.0;
    t.c[9 + i] = a[i];
    t.c[18 + i] = b[i];
  }
  return t;
}

// Class slowest, then items A, B, C (0 or 1): constant, X=2, A, B, C and
// their products with X=2; the 8 patterns observed.
Table classes() {
  Table t{16, 8, 8, {}, {40, 12, 9, 30, 14, 25, 22, 88}, {}, {}};
  t.beta = {1.2, -0.7, 0.4, -0.3, 0.2, 1.1, 0.9, 1.4};
  t.c.assign(16 * 8, 0.0);
  for (int x = 0; x < 2; ++x) {
    for (int pat = 0; pat < 8; ++pat) {
      const int i = x * 8 + pat;
      const int item[3] = {pat >> 2 & 1, pat >> 1 & 1, pat & 1};
      t.filter.push_back(pat + 1);
      t.c[i] = 1.0;
      t.c[16 + i] = x;
      for (int j = 0; j < 3; ++j) {
        t.c[(2 + j) * 16 + i] = item[j];
        t.c[(5 + j) * 16 + i] = x * item[j];
      }
    }
  }
  return t;
}

std::vector<double> fitted(const Table& t, const std::vector<double>& b) {
  std::vector<double> mu(t.nx);
  for (int i = 0; i < t.nx; ++i) {
    double eta = 0.0;
    for (int k = 0; k < t.p; ++k) eta += t.c[k * t.nx + i] * b[k];
    mu[i] = std::exp(eta);
  }
  return mu;
}

// sum_o y_o log mu_o - mu_o
double loglik(const Table& t, const std::vector<double>& b) {
  const std::vector<double> mu = fitted(t, b);
  std::vector<double> mo(t.nj, 0.0);
  for (int i = 0; i < t.nx; ++i) mo[t.filter[i] - 1] += mu[i];
  double l = 0.0;
  for (int o = 0; o < t.nj; ++o) l += t.obs[o] * std::log(mo[o]) - mo[o];
  return l;
}

Symmetric information(const Table& t, const std::vector<double>& xfit) {
  ObservedTable o;
  o.nx = t.nx;
  o.nj = t.nj;
  o.npar = t.p;
  o.filter = t.filter.data();
  o.obs = t.obs.data();
  o.c = t.c.data();
  o.ldc = t.nx;
  o.xfit = xfit.data();
  Symmetric info;
  std::vector<double> s;
  observed_information(o, info, s);
  return info;
}

TEST(ObservedInformation, IsMinusTheSecondDerivativeOfTheObservedLogLikelihood) {
  for (const Table& t : {abo(), classes()}) {
    SCOPED_TRACE(t.nx);
    const Symmetric info = information(t, fitted(t, t.beta));
    const double h = 1e-4;
    double largest = 0.0, expected_gap = 0.0;
    for (int j = 0; j < t.p; ++j) largest = std::max(largest, std::fabs(info.at(j, j)));
    for (int j = 0; j < t.p; ++j) {
      for (int k = j; k < t.p; ++k) {
        const auto at = [&](double dj, double dk) {
          std::vector<double> b = t.beta;
          b[j] += dj;
          b[k] += dk;
          return loglik(t, b);
        };
        const double d2 = (at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) / (4 * h * h);
        EXPECT_NEAR(info.at(j, k), -d2, 1e-5 * largest) << j << "," << k;
        // the expected information, sum_o s_o s_o' / mu_o, is another matrix here
        const std::vector<double> mu = fitted(t, t.beta);
        std::vector<double> mo(t.nj, 0.0), sj(t.nj, 0.0), sk(t.nj, 0.0);
        for (int i = 0; i < t.nx; ++i) {
          const int o = t.filter[i] - 1;
          mo[o] += mu[i];
          sj[o] += mu[i] * t.c[j * t.nx + i];
          sk[o] += mu[i] * t.c[k * t.nx + i];
        }
        double e = 0.0;
        for (int o = 0; o < t.nj; ++o) e += sj[o] * sk[o] / mo[o];
        expected_gap = std::max(expected_gap, std::fabs(e - info.at(j, k)));
      }
    }
    EXPECT_GT(expected_gap, 1e-2 * largest);
  }
}

TEST(ObservedInformation, ARunOffParameterHasNoCovarianceAndTheOthersTheInverse) {
  // class 2's item A = 1 cells fitted near e^-40, at the maximum: the
  // counts are the fitted ones (and the information then positive definite)
  Table t = classes();
  t.beta[5] = -40.0;
  const std::vector<double> mu = fitted(t, t.beta);
  t.obs.assign(8, 0.0);
  for (int i = 0; i < t.nx; ++i) t.obs[t.filter[i] - 1] += mu[i];
  Symmetric info = information(t, mu);
  const Symmetric kept = info;
  std::vector<double> cov;
  EXPECT_EQ(observed_covariance(info, cov), 7);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(std::isnan(cov[5 * 8 + k]), true) << k;
  for (int j = 0; j < 8; ++j) {
    if (j == 5) continue;
    for (int k = 0; k < 8; ++k) {
      if (k == 5) continue;
      double s = 0.0;
      for (int m = 0; m < 8; ++m) {
        if (m != 5) s += kept.at(std::min(j, m), std::max(j, m)) * cov[k * 8 + m];
      }
      EXPECT_NEAR(s, j == k ? 1.0 : 0.0, 1e-8) << j << "," << k;
    }
  }
}

}  // namespace
}  // namespace tabfit::fit
