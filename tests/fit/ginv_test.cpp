// svdinv and ginv: the Penrose conditions, the strict relative cut at eps times
// the largest singular value, the 1 x 1 and zero cases, in-place use, the
// fault code that a later success does not clear, and the information matrix
// of a large table, whose clustered singular values need more sweeps than the
// published bound allows.
#include "fit/ginv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using tabfit::fit::ginv;
using tabfit::fit::svdinv;
using tabfit::fit::SvdWork;

constexpr double kEps = 0x1.0p-52;

struct Uniform {
  std::uint64_t state;
  double operator()() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0;
  }
};

// Compact matrices by columns, 0-based.
using Mat = std::vector<double>;

Mat mul(const Mat& a, const Mat& b, int m, int k, int n) {
  Mat r(static_cast<std::size_t>(m) * n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int l = 0; l < k; ++l)
      for (int i = 0; i < m; ++i) r[j * m + i] += a[l * m + i] * b[j * k + l];
  return r;
}

double max_abs(const Mat& a) {
  double r = 0.0;
  for (double v : a) r = std::max(r, std::fabs(v));
  return r;
}

// a (n x p) times b (p x n): the four Penrose conditions for g = a+.
void expect_penrose(const Mat& a, const Mat& g, int n, int p, double tol) {
  const Mat ag = mul(a, g, n, p, n);
  const Mat ga = mul(g, a, p, n, p);
  const Mat aga = mul(ag, a, n, n, p);
  const Mat gag = mul(ga, g, p, p, n);
  const double sa = std::max(max_abs(a), 1.0), sg = std::max(max_abs(g), 1.0);
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(aga[k], a[k], tol * sa) << "AGA " << k;
  for (std::size_t k = 0; k < g.size(); ++k) EXPECT_NEAR(gag[k], g[k], tol * sg) << "GAG " << k;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) EXPECT_NEAR(ag[j * n + i], ag[i * n + j], tol) << "AG sym";
  for (int i = 0; i < p; ++i)
    for (int j = 0; j < p; ++j) EXPECT_NEAR(ga[j * p + i], ga[i * p + j], tol) << "GA sym";
}

SvdWork work;

TEST(Ginv, PenroseConditionsOnFullAndDeficientMatrices) {
  // Square through ginv: random full rank, and products B C of rank r < n.
  struct Case {
    int n, r;
  };
  const Case cases[] = {{1, 1}, {3, 3}, {6, 6}, {6, 4}, {9, 1}, {12, 7}, {30, 30}, {30, 17}};
  Uniform rnd{42};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "order " << c.n << " rank " << c.r);
    Mat b(c.n * c.r), cc(c.r * c.n);
    for (double& v : b) v = rnd();
    for (double& v : cc) v = rnd();
    const Mat a = mul(b, cc, c.n, c.r, c.n);
    Mat g = a;
    int rank = -1, ifault = 0;
    ginv(c.n, g.data(), rank, ifault, work);
    EXPECT_EQ(ifault, 0);
    EXPECT_EQ(rank, c.r);
    expect_penrose(a, g, c.n, c.n, 1e-9);
    if (c.r == c.n) {
      const Mat id = mul(a, g, c.n, c.n, c.n);
      for (int i = 0; i < c.n; ++i)
        for (int j = 0; j < c.n; ++j) EXPECT_NEAR(id[j * c.n + i], i == j, 1e-9);
    }
  }
}

TEST(Ginv, RectangularAndInPlaceThroughSvdinv) {
  // n x p with a leading dimension above both: separate output and output into
  // the input's own storage give the same inverse.
  struct Case {
    int n, p, ld;
  };
  const Case cases[] = {{5, 3, 5}, {3, 5, 5}, {4, 2, 7}, {2, 6, 9}};
  Uniform rnd{5};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " x " << c.p << " ld " << c.ld);
    Mat a(c.n * c.p);
    for (double& v : a) v = rnd();
    Mat x(c.ld * c.ld, 0.0), xinv(c.ld * c.ld, 0.0);
    for (int j = 0; j < c.p; ++j)
      for (int i = 0; i < c.n; ++i) x[j * c.ld + i] = a[j * c.n + i];
    Mat x2 = x;
    int rank = -1, info = -1;
    svdinv(c.ld, c.n, c.p, x.data(), xinv.data(), work, rank, info);
    ASSERT_EQ(info, 0);
    EXPECT_EQ(rank, std::min(c.n, c.p));
    int rank2 = -1, info2 = -1;
    svdinv(c.ld, c.n, c.p, x2.data(), x2.data(), work, rank2, info2);
    ASSERT_EQ(info2, 0);
    EXPECT_EQ(rank2, rank);
    Mat g(c.p * c.n);
    for (int i = 0; i < c.n; ++i) {
      for (int j = 0; j < c.p; ++j) {
        g[i * c.p + j] = xinv[i * c.ld + j];
        EXPECT_EQ(x2[i * c.ld + j], xinv[i * c.ld + j]);
      }
    }
    expect_penrose(a, g, c.n, c.p, 1e-12);
  }
}

TEST(Ginv, DiagonalMatricesInvertAboveTheRelativeCut) {
  // d(k) > eps * max d gives 1/d(k), anything at or below gives 0; the cut is
  // strict, and the diagonal need not be sorted.
  struct Case {
    std::vector<double> d;
    int rank;
  };
  const double max = 3.0;
  const Case cases[] = {
      {{1.0, 4.0, 0.25, 2.0}, 4},
      {{1.0, 0.0, 5.0, 0.0}, 2},
      {{max, max * kEps}, 1},                       // exactly eps * max: dropped
      {{max, std::nextafter(max * kEps, 1.0)}, 2},  // just above it: kept
      {{max * kEps * 0.5, max, 1e-300}, 1},
      {{7.0, 1e-14, 6.0, 1e-17, 5.0}, 4},
      {{0.0, 0.0, 0.0}, 0},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.d.size());
    SCOPED_TRACE(::testing::Message() << "order " << n << " first " << c.d[0]);
    const double dmax = *std::max_element(c.d.begin(), c.d.end());
    Mat a(n * n, 0.0);
    for (int k = 0; k < n; ++k) a[k * n + k] = c.d[k];
    int rank = -1, ifault = 0;
    ginv(n, a.data(), rank, ifault, work);
    EXPECT_EQ(ifault, 0);
    EXPECT_EQ(rank, c.rank);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const double got = a[j * n + i];
        if (i != j || !(c.d[i] > kEps * dmax)) {
          EXPECT_EQ(got, 0.0) << i << "," << j;
        } else {
          EXPECT_NEAR(got, 1.0 / c.d[i], 4 * kEps / c.d[i]) << i;
        }
      }
    }
  }
}

TEST(Ginv, OneByOne) {
  for (double v : {2.5, -0.4, 7.0, 1e-300, -3e200}) {
    double a = v;
    int rank = -1, ifault = 0;
    ginv(1, &a, rank, ifault, work);
    EXPECT_EQ(a, 1.0 / v) << v;
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(ifault, 0);
  }
  double z = 0.0;
  int rank = -1, ifault = 0;
  ginv(1, &z, rank, ifault, work);
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(rank, 0);
  EXPECT_EQ(ifault, 0);
}

TEST(Ginv, FailureSetsThreeAndASuccessDoesNotClearIt) {
  // A matrix holding a NaN never passes the negligibility tests: the
  // decomposition runs into its sweep limit.
  Mat a = {1.0, 2.0, 3.0, std::numeric_limits<double>::quiet_NaN()};
  int rank = 17, ifault = 0;
  ginv(2, a.data(), rank, ifault, work);
  EXPECT_EQ(ifault, 3);
  EXPECT_EQ(rank, 17);

  Mat b = {2.0, 0.0, 0.0, 4.0};
  ginv(2, b.data(), rank, ifault, work);
  EXPECT_EQ(rank, 2);
  EXPECT_EQ(ifault, 3);
  EXPECT_EQ(b[0], 0.5);
  EXPECT_EQ(b[3], 0.25);
}

TEST(Ginv, OrdersBeyondTheWorkspaceAreRefusedUntouched) {
  Mat x(4, 1.0);
  int rank = 9, info = 0;
  svdinv(tabfit::fit::kGinvMaxOrder + 1, 2, 2, x.data(), x.data(), work, rank, info);
  EXPECT_NE(info, 0);
  EXPECT_EQ(rank, 9);
  EXPECT_EQ(x, Mat(4, 1.0));

  int ifault = 0;
  ginv(0, x.data(), rank, ifault, work);
  EXPECT_EQ(rank, 0);
  EXPECT_EQ(ifault, 0);
}

// The information matrix X'diag(mu)X of independence in a 2 x 500 table
// (dummy coding, 501 parameters, mu = (7i + 3j) mod 11 + 1): its singular
// values come in clusters of equal column weights, and the decomposition
// needs about 50 sweeps for one of them, where the published bound is 30.
// Beyond the designed sizes it is inverted: of full rank, and A G A = A.
TEST(Ginv, TheInformationOfALargeTableIsInverted) {
  const int rows = 2, cols = 500, n = rows + cols - 1;
  std::vector<double> mu;
  std::vector<std::vector<int>> ones;  // the columns of each cell's ones
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) {
      mu.push_back((7 * i + 3 * j) % 11 + 1);
      std::vector<int> c = {0};
      if (i > 0) c.push_back(i);
      if (j > 0) c.push_back(rows - 1 + j);
      ones.push_back(c);
    }
  }
  Mat a(static_cast<std::size_t>(n) * n, 0.0);
  for (std::size_t cell = 0; cell < mu.size(); ++cell) {
    for (int p : ones[cell]) {
      for (int q : ones[cell]) a[static_cast<std::size_t>(q) * n + p] += mu[cell];
    }
  }
  Mat g = a;
  int rank = 0, ifault = 0;
  ginv(n, g.data(), rank, ifault, work);
  ASSERT_EQ(ifault, 0);
  EXPECT_EQ(rank, n);
  const Mat aga = mul(mul(a, g, n, n, n), a, n, n, n);
  double worst = 0.0, largest = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    worst = std::max(worst, std::fabs(aga[k] - a[k]));
    largest = std::max(largest, std::fabs(a[k]));
  }
  EXPECT_LT(worst, 1e-9 * largest);
}

}  // namespace
