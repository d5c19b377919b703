// dsvdc: the factorisation and its properties on exhaustive small matrices,
// singular and ill-conditioned ones, agreement with LAPACK's dgesvd, the job
// code and the failure code.
#include "fit/svd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

extern "C" void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a,
                        const int* lda, double* s, double* u, const int* ldu, double* vt,
                        const int* ldvt, double* work, const int* lwork, int* info,
                        std::size_t jobu_len, std::size_t jobvt_len);

namespace {

using tabfit::fit::dsvdc;

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Reproducible uniform numbers in [-1, 1).
struct Uniform {
  std::uint64_t state;
  double operator()() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0;
  }
};

// One decomposition with its inputs kept. Matrices by columns, 0-based.
struct Svd {
  int n, p, ld, job;
  std::vector<double> x, s, e, u, v, work;
  int info = -99;

  Svd(const std::vector<double>& a, int n_, int p_, int job_ = 11, int extra_ld = 0)
      : n(n_), p(p_), ld(std::max(n_, p_) + extra_ld), job(job_) {
    x.assign(static_cast<std::size_t>(ld) * p, 0.0);
    for (int j = 0; j < p; ++j)
      for (int i = 0; i < n; ++i) x[j * ld + i] = a[j * n + i];
    s.assign(p + 1, 0.0);
    e.assign(p, 0.0);
    // Sentinels show what the routine leaves untouched.
    u.assign(static_cast<std::size_t>(ld) * n, 12345.0);
    v.assign(static_cast<std::size_t>(ld) * p, 12345.0);
    work.assign(n, 0.0);
    dsvdc(x.data(), ld, n, p, s.data(), e.data(), u.data(), ld, v.data(), ld, work.data(), job,
          info);
  }
  double U(int i, int k) const { return u[k * ld + i]; }
  double V(int j, int k) const { return v[k * ld + j]; }
};

// The properties every successful decomposition with U and V must have:
// s non-negative and non-increasing, U (first ncols columns) and V with
// orthonormal columns, and a = U diag(s) V'. Tolerances in units of epsilon.
void expect_valid(const std::vector<double>& a, const Svd& d, int ncols, double units = 64.0) {
  ASSERT_EQ(d.info, 0);
  const int n = d.n, p = d.p, m = std::min(n, p);
  for (int k = 0; k < m; ++k) {
    EXPECT_GE(d.s[k], 0.0) << k;
    if (k > 0) {
      EXPECT_LE(d.s[k], d.s[k - 1]) << k;
    }
  }
  const double scale = std::max(d.s[0], 1.0);
  const double tol = units * kEps * std::max(n, p);
  for (int k = 0; k < ncols; ++k) {
    for (int l = 0; l < ncols; ++l) {
      double dot = 0.0;
      for (int i = 0; i < n; ++i) dot += d.U(i, k) * d.U(i, l);
      EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, tol) << "U " << k << "," << l;
    }
  }
  for (int k = 0; k < p; ++k) {
    for (int l = 0; l < p; ++l) {
      double dot = 0.0;
      for (int j = 0; j < p; ++j) dot += d.V(j, k) * d.V(j, l);
      EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, tol) << "V " << k << "," << l;
    }
  }
  for (int j = 0; j < p; ++j) {
    for (int i = 0; i < n; ++i) {
      double r = 0.0;
      for (int k = 0; k < m; ++k) r += d.U(i, k) * d.s[k] * d.V(j, k);
      EXPECT_NEAR(r, a[j * n + i], tol * scale) << "element " << i << "," << j;
    }
  }
}

std::vector<double> lapack_singular_values(std::vector<double> a, int n, int p) {
  std::vector<double> s(std::min(n, p));
  int lwork = -1, info = 0, one = 1;
  double query = 0.0, dummy = 0.0;
  dgesvd_("N", "N", &n, &p, a.data(), &n, s.data(), &dummy, &one, &dummy, &one, &query, &lwork,
          &info, 1, 1);
  lwork = static_cast<int>(query);
  std::vector<double> work(lwork);
  dgesvd_("N", "N", &n, &p, a.data(), &n, s.data(), &dummy, &one, &dummy, &one, work.data(), &lwork,
          &info, 1, 1);
  EXPECT_EQ(info, 0);
  return s;
}

// Exact rank of an integer 3 x 3 matrix (by columns).
int exact_rank3(const int* a) {
  auto at = [a](int i, int j) { return a[j * 3 + i]; };
  int det = at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
            at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
            at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
  if (det != 0) return 3;
  for (int i1 = 0; i1 < 3; ++i1)
    for (int i2 = i1 + 1; i2 < 3; ++i2)
      for (int j1 = 0; j1 < 3; ++j1)
        for (int j2 = j1 + 1; j2 < 3; ++j2)
          if (at(i1, j1) * at(i2, j2) - at(i1, j2) * at(i2, j1) != 0) return 2;
  for (int k = 0; k < 9; ++k)
    if (a[k] != 0) return 1;
  return 0;
}

int numerical_rank(const Svd& d) {
  int r = 0;
  for (int k = 0; k < std::min(d.n, d.p); ++k)
    if (d.s[k] > 1e-10 * d.s[0]) ++r;
  return r;
}

TEST(Dsvdc, EveryThreeByThreeMatrixOfMinusOneZeroOne) {
  int a[9];
  int failures = 0;
  for (int code = 0; code < 19683 && failures < 5; ++code) {
    int c = code;
    for (int k = 0; k < 9; ++k, c /= 3) a[k] = c % 3 - 1;
    std::vector<double> x(a, a + 9);
    Svd d(x, 3, 3);
    expect_valid(x, d, 3, 16.0);
    EXPECT_EQ(numerical_rank(d), exact_rank3(a)) << "matrix " << code;
    // Singular values that are zero in exact arithmetic come out at rounding level.
    for (int k = exact_rank3(a); k < 3; ++k) EXPECT_LE(d.s[k], 16 * kEps * d.s[0]) << code;
    if (::testing::Test::HasFailure()) ++failures;
  }
}

TEST(Dsvdc, AgreesWithLapackOnRandomMatrices) {
  struct Shape {
    int n, p;
  };
  const Shape shapes[] = {{1, 1}, {1, 4}, {4, 1},   {2, 2},   {5, 3},
                          {3, 5}, {7, 7}, {20, 13}, {13, 20}, {40, 40}};
  Uniform rnd{20010909};
  for (const Shape& sh : shapes) {
    std::vector<double> a(static_cast<std::size_t>(sh.n) * sh.p);
    for (double& v : a) v = rnd();
    Svd d(a, sh.n, sh.p);
    SCOPED_TRACE(::testing::Message() << sh.n << " x " << sh.p);
    expect_valid(a, d, std::min(sh.n, sh.p));
    std::vector<double> ref = lapack_singular_values(a, sh.n, sh.p);
    for (std::size_t k = 0; k < ref.size(); ++k) {
      EXPECT_NEAR(d.s[k], ref[k], 32 * kEps * ref[0] * std::max(sh.n, sh.p)) << k;
    }
  }
}

TEST(Dsvdc, ConstructedSingularMatricesHaveTheirRank) {
  // a = B C with B n x r and C r x p of small integers: rank r exactly.
  struct Case {
    int n, p, r;
  };
  const Case cases[] = {{6, 4, 2}, {4, 6, 3}, {8, 8, 1}, {10, 7, 5}, {5, 5, 4}};
  Uniform rnd{7};
  for (const Case& c : cases) {
    std::vector<double> b(c.n * c.r), cc(c.r * c.p), a(c.n * c.p, 0.0);
    for (double& v : b) v = std::floor(5 * rnd());
    for (double& v : cc) v = std::floor(5 * rnd());
    for (int j = 0; j < c.p; ++j)
      for (int i = 0; i < c.n; ++i)
        for (int l = 0; l < c.r; ++l) a[j * c.n + i] += b[l * c.n + i] * cc[j * c.r + l];
    Svd d(a, c.n, c.p);
    SCOPED_TRACE(::testing::Message() << c.n << " x " << c.p << " rank " << c.r);
    expect_valid(a, d, std::min(c.n, c.p));
    EXPECT_EQ(numerical_rank(d), c.r);
  }
}

TEST(Dsvdc, HilbertMatrix) {
  const int n = 8;
  std::vector<double> h(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) h[j * n + i] = 1.0 / (i + j + 1);
  Svd d(h, n, n);
  expect_valid(h, d, n);
  std::vector<double> ref = lapack_singular_values(h, n, n);
  for (int k = 0; k < n; ++k) EXPECT_NEAR(d.s[k], ref[k], 16 * kEps * ref[0]) << k;
  EXPECT_NEAR(d.s[0], 1.6959389969219498, 1e-14);  // the 2-norm of H(8)
  EXPECT_LT(d.s[n - 1], 1e-9);
  EXPECT_GT(d.s[n - 1], 1e-11);
}

TEST(Dsvdc, ZeroMatrixAndLeadingDimensionAboveRows) {
  std::vector<double> z(12, 0.0);
  Svd d(z, 4, 3, 11, 3);
  expect_valid(z, d, 4);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(d.s[k], 0.0);

  Uniform rnd{99};
  std::vector<double> a(12);
  for (double& v : a) v = rnd();
  Svd wide(a, 4, 3, 11, 5);
  Svd tight(a, 4, 3, 11, 0);
  expect_valid(a, wide, 4);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(wide.s[k], tight.s[k]);
}

TEST(Dsvdc, JobCodeChoosesWhatIsComputed) {
  // Tall (n > p) and wide (n < p) matrices: the tens digit asks for all n
  // columns of U (1) or the first min(n, p) (2), the units digit for V. The
  // singular values never depend on the job.
  struct Shape {
    int n, p;
  };
  for (Shape sh : {Shape{6, 3}, Shape{3, 5}}) {
    Uniform rnd{static_cast<std::uint64_t>(sh.n * 10 + sh.p)};
    std::vector<double> a(sh.n * sh.p);
    for (double& v : a) v = rnd();
    const int m = std::min(sh.n, sh.p);
    Svd all(a, sh.n, sh.p, 11);
    expect_valid(a, all, sh.n);
    for (int job : {0, 1, 10, 20, 21}) {
      SCOPED_TRACE(::testing::Message() << sh.n << " x " << sh.p << " job " << job);
      Svd d(a, sh.n, sh.p, job);
      ASSERT_EQ(d.info, 0);
      for (int k = 0; k < m; ++k) EXPECT_EQ(d.s[k], all.s[k]) << k;
      const int ucols = job / 10 == 0 ? 0 : (job / 10 == 1 ? sh.n : m);
      for (int k = 0; k < sh.n; ++k) {
        for (int i = 0; i < sh.n; ++i) {
          if (k < ucols) {
            EXPECT_EQ(d.U(i, k), all.U(i, k)) << "U " << i << "," << k;
          } else {
            EXPECT_EQ(d.U(i, k), 12345.0) << "U " << i << "," << k;
          }
        }
      }
      for (int k = 0; k < sh.p; ++k) {
        for (int j = 0; j < sh.p; ++j) {
          EXPECT_EQ(d.V(j, k), job % 10 ? all.V(j, k) : 12345.0) << "V " << j << "," << k;
        }
      }
    }
  }
}

TEST(Dsvdc, SignsAndOrderOfADiagonalMatrix) {
  // Negative and unsorted diagonal: singular values |d| sorted, exactly; the
  // factorisation still holds.
  const double dg[4] = {-1.5, 4.0, 0.0, -7.25};
  std::vector<double> a(16, 0.0);
  for (int k = 0; k < 4; ++k) a[k * 4 + k] = dg[k];
  Svd d(a, 4, 4, 21);
  expect_valid(a, d, 4, 4.0);
  EXPECT_EQ(d.s[0], 7.25);
  EXPECT_EQ(d.s[1], 4.0);
  EXPECT_EQ(d.s[2], 1.5);
  EXPECT_EQ(d.s[3], 0.0);
}

TEST(Dsvdc, NotANumberStopsAtTheIterationLimit) {
  std::vector<double> a(9, 1.0);
  a[4] = std::numeric_limits<double>::quiet_NaN();
  Svd d(a, 3, 3, 21);
  EXPECT_GE(d.info, 1);
  EXPECT_LE(d.info, 3);
}

}  // namespace
