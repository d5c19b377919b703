// The wide evaluations of the decomposition and of the generalized inverse
// against the literal ones, which make the reference BLAS's own calls
// (cblas_ddot, cblas_daxpy, cblas_drot, cblas_drotg, ...: fit/svd.cpp): on
// many random matrices (full rank, rank deficient, zero columns, signed
// zeros, huge and tiny scales, infinite values and NaN; square, tall and
// wide; every job code; leading dimensions above the order) each evaluation
// this build and processor have must give the same bits as the literal one
// in s, e, U, V, the overwritten x and work and info, and in svdinv's
// inverse, rank and code; and each evaluation's plane rotation the bits of
// the library's drotg. Evaluations the build or the processor lacks are
// skipped.
#include <cblas.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fit/ginv.h"
#include "fit/svd.h"
#include "fit/svd_paths.h"
#include "support/rng.h"

namespace {

using tabfit::fit::SvdPath;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using tabfit::testing::Rng;

enum class Kind { full, deficient, zero_columns, signed_zeros, huge, tiny, wide_range, nonfinite };
constexpr Kind kKinds[] = {Kind::full, Kind::deficient, Kind::zero_columns, Kind::signed_zeros,
                           Kind::huge, Kind::tiny,      Kind::wide_range,   Kind::nonfinite};

// An n x p matrix by columns with leading dimension ld (rows n..ld-1 hold a
// pattern, which must come out the same too).
std::vector<double> random_matrix(Rng& rng, Kind kind, int n, int p, int ld) {
  std::vector<double> a(static_cast<std::size_t>(ld) * p, 0.0);
  auto at = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(j) * ld + i]; };
  for (int j = 0; j < p; ++j)
    for (int i = n; i < ld; ++i) at(i, j) = 1000.0 + i + 0.5 * j;
  switch (kind) {
    case Kind::deficient: {
      // B C with B n x r and C r x p, r below min(n, p) when possible:
      // integers, so that the rank is exact.
      const int r = 1 + rng.below(std::max(1, std::min(n, p) - 1));
      std::vector<double> b(static_cast<std::size_t>(n) * r), c(static_cast<std::size_t>(r) * p);
      for (double& v : b) v = static_cast<double>(rng.below(7) - 3);
      for (double& v : c) v = static_cast<double>(rng.below(7) - 3);
      for (int j = 0; j < p; ++j)
        for (int i = 0; i < n; ++i) {
          double sum = 0.0;
          for (int l = 0; l < r; ++l) sum += b[l * n + i] * c[j * r + l];
          at(i, j) = sum;
        }
      break;
    }
    case Kind::zero_columns:
    case Kind::signed_zeros:
      // Whole columns (and rows) of zeros: Householder factors of 0 and
      // zero singular values; with signed zeros, -0.0 where a 0 stands.
      for (int j = 0; j < p; ++j) {
        const bool zero_column = rng.chance(0.3);
        for (int i = 0; i < n; ++i) {
          double v = zero_column || rng.chance(0.2) ? 0.0 : std::floor(4.0 * rng.symmetric());
          if (kind == Kind::signed_zeros && v == 0.0 && rng.chance(0.5)) v = -0.0;
          at(i, j) = v;
        }
      }
      break;
    default:
      for (int j = 0; j < p; ++j)
        for (int i = 0; i < n; ++i) at(i, j) = rng.symmetric();
      break;
  }
  for (int j = 0; j < p; ++j) {
    for (int i = 0; i < n; ++i) {
      double& v = at(i, j);
      switch (kind) {
        case Kind::huge:
          v = std::ldexp(v, 900 + rng.below(123));  // up to 2^1022: overflow in the sums
          break;
        case Kind::tiny:
          v = std::ldexp(v, -1000 - rng.below(74));  // subnormal values among them
          break;
        case Kind::wide_range:
          v = std::ldexp(v, rng.below(1200) - 600);
          break;
        case Kind::nonfinite:
          if (rng.chance(0.04)) v = rng.chance(0.5) ? kNaN : (rng.chance(0.5) ? kInf : -kInf);
          break;
        default:
          break;
      }
    }
  }
  if (kind == Kind::nonfinite) {
    at(rng.below(n), rng.below(p)) = rng.chance(0.5) ? kNaN : kInf;
  }
  return a;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// One decomposition's inputs and every array it writes, from sentinels.
struct Decomposition {
  std::vector<double> x, s, e, u, v, work, keep;
  int info = -99;
};

Decomposition decompose(SvdPath path, const std::vector<double>& a, int ld, int n, int p, int job) {
  Decomposition d;
  d.x = a;
  d.s.assign(p + 1, -1.25);
  d.e.assign(p, -1.25);
  d.u.assign(static_cast<std::size_t>(ld) * n, 12345.0);
  d.v.assign(static_cast<std::size_t>(ld) * p, 12345.0);
  d.work.assign(n, -1.25);
  d.keep.assign(static_cast<std::size_t>(n) * p, 0.0);
  if (path == SvdPath::literal) {
    tabfit::fit::dsvdc(d.x.data(), ld, n, p, d.s.data(), d.e.data(), d.u.data(), ld, d.v.data(), ld,
                       d.work.data(), job, d.info);
    return d;
  }
  tabfit::fit::wide_evaluation(path)->dsvdc(d.x.data(), ld, n, p, d.s.data(), d.e.data(),
                                            d.u.data(), ld, d.v.data(), ld, d.work.data(),
                                            d.keep.data(), job, d.info);
  return d;
}

struct Inverse {
  std::vector<double> xinv, square;
  int rank = -7;
  int info = -7;
  int square_rank = -7;
  int ifault = 0;
};

// svdinv of the matrix into separate storage, and ginv of its square part in place.
Inverse invert(SvdPath path, const std::vector<double>& a, int ld, int n, int p) {
  static tabfit::fit::SvdWork w;
  w.path = path;
  Inverse r;
  std::vector<double> x = a;
  r.xinv.assign(static_cast<std::size_t>(ld) * ld, -3.5);
  tabfit::fit::svdinv(ld, n, p, x.data(), r.xinv.data(), w, r.rank, r.info);
  const int m = std::min(n, p);
  r.square.resize(static_cast<std::size_t>(m) * m);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) r.square[j * m + i] = a[static_cast<std::size_t>(j) * ld + i];
  tabfit::fit::ginv(m, r.square.data(), r.square_rank, r.ifault, w);
  return r;
}

std::string name_of(SvdPath path) {
  switch (path) {
    case SvdPath::plain:
      return "plain";
    case SvdPath::avx2:
      return "avx2";
    case SvdPath::avx512:
      return "avx512";
    default:
      return "other";
  }
}

class SvdIdentity : public ::testing::TestWithParam<SvdPath> {
 protected:
  void SetUp() override {
    if (!tabfit::fit::svd_path_available(GetParam())) {
      GTEST_SKIP() << "this build or processor does not run the " << name_of(GetParam())
                   << " evaluation";
    }
  }

  // The decomposition with every job code and svdinv/ginv, by the literal and
  // by the tested evaluation; counts the matrices on which the
  // decomposition failed.
  void expect_identical(const std::vector<double>& a, int ld, int n, int p,
                        const std::string& what) {
    SCOPED_TRACE(what);
    for (int job : {0, 1, 10, 11, 20, 21}) {
      const Decomposition lit = decompose(SvdPath::literal, a, ld, n, p, job);
      const Decomposition wide = decompose(GetParam(), a, ld, n, p, job);
      EXPECT_EQ(lit.info, wide.info) << "info, job " << job;
      EXPECT_TRUE(same_bits(lit.s, wide.s)) << "s, job " << job;
      EXPECT_TRUE(same_bits(lit.e, wide.e)) << "e, job " << job;
      EXPECT_TRUE(same_bits(lit.u, wide.u)) << "U, job " << job;
      EXPECT_TRUE(same_bits(lit.v, wide.v)) << "V, job " << job;
      EXPECT_TRUE(same_bits(lit.x, wide.x)) << "x, job " << job;
      EXPECT_TRUE(same_bits(lit.work, wide.work)) << "work, job " << job;
      if (job == 21 && lit.info != 0) ++failed_;
    }
    const Inverse lit = invert(SvdPath::literal, a, ld, n, p);
    const Inverse wide = invert(GetParam(), a, ld, n, p);
    EXPECT_TRUE(same_bits(lit.xinv, wide.xinv)) << "svdinv's inverse";
    EXPECT_EQ(lit.rank, wide.rank) << "svdinv's rank";
    EXPECT_EQ(lit.info, wide.info) << "svdinv's info";
    EXPECT_TRUE(same_bits(lit.square, wide.square)) << "ginv's inverse";
    EXPECT_EQ(lit.square_rank, wide.square_rank) << "ginv's rank";
    EXPECT_EQ(lit.ifault, wide.ifault) << "ginv's ifault";
  }

  int failed_ = 0;
};

TEST_P(SvdIdentity, RandomMatricesOfEveryKindGiveTheSameBits) {
  Rng rng{20250117};
  int count = 0;
  for (int round = 0; round < 40; ++round) {
    for (Kind kind : kKinds) {
      const int n = 1 + rng.below(round < 10 ? 6 : 24);
      const int p = rng.chance(0.4) ? n : 1 + rng.below(24);
      const int ld = std::max(n, p) + (rng.chance(0.3) ? rng.below(4) : 0);
      const std::vector<double> a = random_matrix(rng, kind, n, p, ld);
      expect_identical(a, ld, n, p,
                       "matrix " + std::to_string(count) + ", kind " +
                           std::to_string(static_cast<int>(kind)) + ", " + std::to_string(n) +
                           " x " + std::to_string(p) + ", ld " + std::to_string(ld));
      ++count;
      if (HasFailure()) return;
    }
  }
  // The non-finite matrices exercised the failure code.
  EXPECT_GT(failed_, 0);
}

TEST_P(SvdIdentity, LargeMatricesGiveTheSameBits) {
  // Orders of the scoring (up to 100) and beyond: QR sweeps of more than 64
  // rotations, applied in parts.
  Rng rng{99};
  struct Shape {
    int n, p;
    Kind kind;
  };
  const Shape shapes[] = {{99, 99, Kind::full},        {100, 100, Kind::deficient},
                          {70, 130, Kind::full},       {130, 67, Kind::zero_columns},
                          {90, 90, Kind::wide_range},  {81, 81, Kind::signed_zeros},
                          {120, 120, Kind::nonfinite}, {75, 76, Kind::tiny}};
  for (const Shape& sh : shapes) {
    const std::vector<double> a = random_matrix(rng, sh.kind, sh.n, sh.p, std::max(sh.n, sh.p));
    expect_identical(a, std::max(sh.n, sh.p), sh.n, sh.p,
                     std::to_string(sh.n) + " x " + std::to_string(sh.p) + ", kind " +
                         std::to_string(static_cast<int>(sh.kind)));
  }
}

TEST_P(SvdIdentity, SymmetricInformationMatricesGiveTheSameBits) {
  // ginv's matrices in the scoring: C'WC of 0/1 designs, often singular.
  Rng rng{7};
  for (int trial = 0; trial < 12; ++trial) {
    const int nx = 10 + rng.below(90);
    const int npar = 1 + rng.below(std::min(nx, 60));
    std::vector<double> c(static_cast<std::size_t>(nx) * npar), w(nx);
    for (double& v : c) v = rng.chance(0.3) ? 1.0 : 0.0;
    for (double& v : w) v = std::exp(6.0 * rng.uniform() - 2.0);
    std::vector<double> a(static_cast<std::size_t>(npar) * npar);
    for (int j = 0; j < npar; ++j)
      for (int k = 0; k < npar; ++k) {
        double sum = 0.0;
        for (int i = 0; i < nx; ++i) sum += c[k * nx + i] * w[i] * c[j * nx + i];
        a[static_cast<std::size_t>(j) * npar + k] = sum;
      }
    expect_identical(a, npar, npar, npar, "information matrix, order " + std::to_string(npar));
  }
}

TEST_P(SvdIdentity, RotationsGiveTheLibraryBits) {
  // The evaluation's own plane rotation against the library's cblas_drotg:
  // a, b, c and s after the call, bit for bit. A table of the cases at the
  // edges (zeros of either sign, ties of magnitude, subnormal, huge and
  // non-finite operands), then random pairs over the whole exponent range.
  auto* call = tabfit::fit::wide_evaluation(GetParam())->rotg;
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double least = std::numeric_limits<double>::min();
  const double most = std::numeric_limits<double>::max();
  std::vector<std::pair<double, double>> pairs = {
      {0.0, 0.0},     {-0.0, 0.0},     {0.0, -0.0},  {3.0, 0.0},        {0.0, -3.0},
      {-0.0, 2.5},    {1.0, 1.0},      {-1.0, 1.0},  {1.0, -1.0},       {2.0, -2.0},
      {3.0, 4.0},     {-4.0, 3.0},     {tiny, tiny}, {-tiny, 3 * tiny}, {least, -least},
      {least / 3, 1}, {1, least / 7},  {most, most}, {-most, most / 2}, {most, 1e-300},
      {1e300, 1e300}, {1e-300, 1e300}, {kInf, 1.0},  {1.0, -kInf},      {kInf, kInf},
      {kNaN, 1.0},    {1.0, kNaN},     {0.0, kNaN},  {kNaN, 0.0},       {-kInf, 0.0}};
  Rng rng{17};
  for (int k = 0; k < 200000; ++k) {
    auto draw = [&rng]() {
      const int range = rng.below(3);  // near 1, anywhere normal, anywhere at all
      const int e = range == 0 ? rng.below(9) - 4 : rng.below(range == 1 ? 2040 : 2150) - 1075;
      const double v = std::ldexp(0.5 + 0.5 * rng.uniform(), e);
      return rng.chance(0.5) ? -v : v;
    };
    const double a = draw();
    pairs.emplace_back(a, rng.chance(0.05) ? a : draw());
  }
  for (const auto& [a0, b0] : pairs) {
    double lib[4] = {a0, b0, -7.0, -7.0};
    double own[4] = {a0, b0, -7.0, -7.0};
    cblas_drotg(&lib[0], &lib[1], &lib[2], &lib[3]);
    call(&own[0], &own[1], &own[2], &own[3]);
    ASSERT_EQ(std::memcmp(lib, own, sizeof lib), 0)
        << "a " << a0 << ", b " << b0 << ": a, b, c, s " << own[0] << ", " << own[1] << ", "
        << own[2] << ", " << own[3] << " against " << lib[0] << ", " << lib[1] << ", " << lib[2]
        << ", " << lib[3];
  }
}

INSTANTIATE_TEST_SUITE_P(Evaluations, SvdIdentity,
                         ::testing::Values(SvdPath::plain, SvdPath::avx2, SvdPath::avx512),
                         [](const ::testing::TestParamInfo<SvdPath>& info) {
                           return name_of(info.param);
                         });

TEST(SvdPaths, DispatchRunsOnlyWhatTheBuildAndProcessorHave) {
  using tabfit::fit::resolve_svd_path;
  using tabfit::fit::svd_path_available;
  using tabfit::fit::wide_evaluation;
  const SvdPath widest = tabfit::fit::widest_svd_path();
  EXPECT_TRUE(svd_path_available(widest));
  EXPECT_TRUE(svd_path_available(SvdPath::literal));
  EXPECT_EQ(resolve_svd_path(SvdPath::fastest), widest);
  EXPECT_EQ(wide_evaluation(SvdPath::literal), nullptr);
  EXPECT_EQ(wide_evaluation(SvdPath::fastest), nullptr);
  for (SvdPath p : {SvdPath::literal, SvdPath::plain, SvdPath::avx2, SvdPath::avx512}) {
    EXPECT_EQ(resolve_svd_path(p), svd_path_available(p) ? p : widest) << name_of(p);
  }
  // The widest available of avx512, avx2 and plain, each with its evaluation;
  // the literal one only in a build without any.
  bool wider = false;
  for (SvdPath p : {SvdPath::avx512, SvdPath::avx2, SvdPath::plain}) {
    EXPECT_EQ(wide_evaluation(p) != nullptr, svd_path_available(p)) << name_of(p);
    if (svd_path_available(p) && !wider) {
      EXPECT_EQ(widest, p);
      wider = true;
    }
  }
  if (!wider) {
    EXPECT_EQ(widest, SvdPath::literal);
  }
}

}  // namespace
