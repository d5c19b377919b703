// The decomposition of fit/svd.h and the accumulation of the inverse of
// fit/ginv.h with W lanes (W = 2, 4 or 8 doubles), in exactly the operations
// of the published routine on the reference BLAS, for each element in its
// order:
//   - the Householder transformations of independent columns: the dot
//     products of 2 W columns at once, one column in each lane of a vector
//     (blocks of W x W elements transposed), each its own sum in the
//     reference ddot's order (one product after the other, from 0), then
//     each column's update (daxpy: nothing when the factor is 0) W elements
//     at a time;
//   - the plane rotations made in the code (the library's drotg for finite
//     operands, the same operations), so that the QR sweep's chain of
//     divisions and square roots is not broken by calls, and the rotations
//     of U and V W rows at a time in the sweep, where they fill the time
//     the chain leaves free;
//   - the sum of the inverse, W of its elements at a time.
// Only the files of the evaluations include this header, each after choosing
// its instruction set (svd_plain.cpp, svd_avx2.cpp, svd_avx512.cpp): all of
// it has internal linkage, so that each file keeps its own code.
#ifndef TABFIT_FIT_SVD_WIDE_H
#define TABFIT_FIT_SVD_WIDE_H

#include <cblas.h>
#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "fit/svd.h"

namespace tabfit::fit {
namespace {  // NOLINT: one copy per instruction set, see above

template <int W>
struct Vector;
template <>
struct Vector<2> {
  typedef double type __attribute__((vector_size(16)));
};
template <>
struct Vector<4> {
  typedef double type __attribute__((vector_size(32)));
};
template <>
struct Vector<8> {
  typedef double type __attribute__((vector_size(64)));
};

template <int W>
struct Lanes {
  using V = typename Vector<W>::type;
  static V load(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(double* p, V v) { std::memcpy(p, &v, sizeof v); }
  static V all(double a) {
    V v;
    for (int k = 0; k < W; ++k) v[k] = a;
    return v;
  }
};

// The first m < W elements at p, the other lanes 0, and their store: masked
// loads and stores where the instruction set has them (AVX2, AVX-512), each
// lane with the operations of the element alone; with two lanes (SSE2) the
// one element by itself (Tail<2>::some is false).
template <int W, int Unused = 0>
struct Tail {
  static constexpr bool some = false;
};
template <int Unused>
struct Tail<4, Unused> {
  static constexpr bool some = true;
  using V = Vector<4>::type;
  static __m256i mask(int m) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(m), _mm256_setr_epi64x(0, 1, 2, 3));
  }
  static V load(const double* p, int m) { return _mm256_maskload_pd(p, mask(m)); }
  static void store(double* p, V v, int m) { _mm256_maskstore_pd(p, mask(m), v); }
};
template <int Unused>
struct Tail<8, Unused> {
  static constexpr bool some = true;
  using V = Vector<8>::type;
  static __mmask8 mask(int m) { return static_cast<__mmask8>((1u << m) - 1u); }
  static V load(const double* p, int m) { return _mm512_maskz_loadu_pd(mask(m), p); }
  static void store(double* p, V v, int m) { _mm512_mask_storeu_pd(p, mask(m), v); }
};

inline int imin(int a, int b) { return a < b ? a : b; }
inline int imax(int a, int b) { return a > b ? a : b; }

// The reference daxpy with unit strides: y = y + a x, nothing for n <= 0 or a = 0.
template <int W>
void axpy(int n, double a, const double* __restrict x, double* __restrict y) {
  using L = Lanes<W>;
  if (n <= 0 || a == 0.0) return;
  const typename L::V a2 = L::all(a);
  int k = 0;
  for (; k + W <= n; k += W) L::store(y + k, L::load(y + k) + a2 * L::load(x + k));
  if constexpr (Tail<W>::some) {
    if (k < n) {
      using T = Tail<W>;
      T::store(y + k, T::load(y + k, n - k) + a2 * T::load(x + k, n - k), n - k);
    }
  } else {
    for (; k < n; ++k) y[k] = y[k] + a * x[k];
  }
}

// The transposition of the W x W block of r: on return lane g of r[q] holds
// what lane q of r[g] held. (Partial specializations, so that only the file
// of each instruction set compiles its own.)
template <int W, int Unused = 0>
struct Transpose;
template <int Unused>
struct Transpose<2, Unused> {
  using V = Vector<2>::type;
  using M = long long __attribute__((vector_size(16)));
  static void apply(V* r) {
    const V a = __builtin_shuffle(r[0], r[1], M{0, 2});
    const V b = __builtin_shuffle(r[0], r[1], M{1, 3});
    r[0] = a;
    r[1] = b;
  }
};
template <int Unused>
struct Transpose<4, Unused> {
  using V = Vector<4>::type;
  using M = long long __attribute__((vector_size(32)));
  static void apply(V* r) {
    const V lo01 = __builtin_shuffle(r[0], r[1], M{0, 4, 2, 6});
    const V hi01 = __builtin_shuffle(r[0], r[1], M{1, 5, 3, 7});
    const V lo23 = __builtin_shuffle(r[2], r[3], M{0, 4, 2, 6});
    const V hi23 = __builtin_shuffle(r[2], r[3], M{1, 5, 3, 7});
    r[0] = __builtin_shuffle(lo01, lo23, M{0, 1, 4, 5});
    r[2] = __builtin_shuffle(lo01, lo23, M{2, 3, 6, 7});
    r[1] = __builtin_shuffle(hi01, hi23, M{0, 1, 4, 5});
    r[3] = __builtin_shuffle(hi01, hi23, M{2, 3, 6, 7});
  }
};
template <int Unused>
struct Transpose<8, Unused> {
  using V = Vector<8>::type;
  using M = long long __attribute__((vector_size(64)));
  static V lo(V a, V b) { return __builtin_shuffle(a, b, M{0, 8, 2, 10, 4, 12, 6, 14}); }
  static V hi(V a, V b) { return __builtin_shuffle(a, b, M{1, 9, 3, 11, 5, 13, 7, 15}); }
  static V lo2(V a, V b) { return __builtin_shuffle(a, b, M{0, 1, 8, 9, 4, 5, 12, 13}); }
  static V hi2(V a, V b) { return __builtin_shuffle(a, b, M{2, 3, 10, 11, 6, 7, 14, 15}); }
  static V lo4(V a, V b) { return __builtin_shuffle(a, b, M{0, 1, 2, 3, 8, 9, 10, 11}); }
  static V hi4(V a, V b) { return __builtin_shuffle(a, b, M{4, 5, 6, 7, 12, 13, 14, 15}); }
  static void apply(V* r) {
    // Pairs of elements, then pairs of pairs, then halves.
    const V t0 = lo(r[0], r[1]);
    const V t1 = hi(r[0], r[1]);
    const V t2 = lo(r[2], r[3]);
    const V t3 = hi(r[2], r[3]);
    const V t4 = lo(r[4], r[5]);
    const V t5 = hi(r[4], r[5]);
    const V t6 = lo(r[6], r[7]);
    const V t7 = hi(r[6], r[7]);
    const V q0 = lo2(t0, t2);
    const V q2 = hi2(t0, t2);
    const V q1 = lo2(t1, t3);
    const V q3 = hi2(t1, t3);
    const V q4 = lo2(t4, t6);
    const V q6 = hi2(t4, t6);
    const V q5 = lo2(t5, t7);
    const V q7 = hi2(t5, t7);
    r[0] = lo4(q0, q4);
    r[4] = hi4(q0, q4);
    r[1] = lo4(q1, q5);
    r[5] = hi4(q1, q5);
    r[2] = lo4(q2, q6);
    r[6] = hi4(q2, q6);
    r[3] = lo4(q3, q7);
    r[7] = hi4(q3, q7);
  }
};

// dot(g) = the reference ddot of x and column g (c + g ld), n elements, for
// g < cols (cols = K W, or cols <= W with K = 1): lane g of a vector holds
// column g's sum (the lanes of absent columns sum zeros), and blocks of
// W x W elements are transposed so that each step adds the products of one
// row.
template <int W, int K>
void dots_lanes(int n, const double* __restrict x, const double* __restrict c, int ld, int cols,
                double* dot) {
  using L = Lanes<W>;
  using V = typename L::V;
  const V zero = L::all(0.0);
  V acc[K];
  for (int k = 0; k < K; ++k) acc[k] = zero;
  int i = 0;
  for (; i + W <= n; i += W) {
#pragma GCC unroll 2
    for (int k = 0; k < K; ++k) {
      V r[W];
#pragma GCC unroll 8
      for (int g = 0; g < W; ++g) {
        r[g] = K > 1 || g < cols ? L::load(c + (k * W + g) * ld + i) : zero;
      }
      Transpose<W>::apply(r);
#pragma GCC unroll 8
      for (int q = 0; q < W; ++q) acc[k] = acc[k] + L::all(x[i + q]) * r[q];
    }
  }
  if constexpr (Tail<W>::some) {
    // The last rows (fewer than W): masked loads, and only their products.
    if (i < n) {
      using T = Tail<W>;
      for (int k = 0; k < K; ++k) {
        V r[W];
#pragma GCC unroll 8
        for (int g = 0; g < W; ++g) {
          r[g] = K > 1 || g < cols ? T::load(c + (k * W + g) * ld + i, n - i) : zero;
        }
        Transpose<W>::apply(r);
        for (int q = 0; q < n - i; ++q) acc[k] = acc[k] + L::all(x[i + q]) * r[q];
      }
    }
    for (int g = 0; g < cols; ++g) dot[g] = acc[g / W][g % W];
  } else {
    // The last rows, one sum at a time.
    for (int g = 0; g < cols; ++g) {
      const double* col = c + g * ld;
      double sum = acc[g / W][g % W];
      for (int l = i; l < n; ++l) sum = sum + x[l] * col[l];
      dot[g] = sum;
    }
  }
}

// For the count columns c + j ld, j < count, in turn: t = -ddot(x, column) / x(1),
// then daxpy(t, x, column); n elements each. x is none of the columns.
template <int W>
void reflect(int n, const double* x, double* c, int ld, int count) {
  double t[2 * W];
  int j = 0;
  for (; j + 2 * W <= count; j += 2 * W) {
    dots_lanes<W, 2>(n, x, c + j * ld, ld, 2 * W, t);
    for (int g = 0; g < 2 * W; ++g) axpy<W>(n, -t[g] / x[0], x, c + (j + g) * ld);
  }
  for (; j < count; j += W) {
    const int cols = imin(W, count - j);
    dots_lanes<W, 1>(n, x, c + j * ld, ld, cols, t);
    for (int g = 0; g < cols; ++g) axpy<W>(n, -t[g] / x[0], x, c + (j + g) * ld);
  }
}

// One plane rotation of n element pairs (the reference drot).
template <int W>
void rot(int n, double* x, double* y, double c, double s) {
  using L = Lanes<W>;
  const typename L::V c2 = L::all(c);
  const typename L::V s2 = L::all(s);
  int i = 0;
  for (; i + W <= n; i += W) {
    const typename L::V xv = L::load(x + i);
    const typename L::V yv = L::load(y + i);
    L::store(x + i, c2 * xv + s2 * yv);
    L::store(y + i, c2 * yv - s2 * xv);
  }
  if constexpr (Tail<W>::some) {
    if (i < n) {
      using T = Tail<W>;
      const typename L::V xv = T::load(x + i, n - i);
      const typename L::V yv = T::load(y + i, n - i);
      T::store(x + i, c2 * xv + s2 * yv, n - i);
      T::store(y + i, c2 * yv - s2 * xv, n - i);
    }
  } else {
    for (; i < n; ++i) {
      const double t = c * x[i] + s * y[i];
      y[i] = c * y[i] - s * x[i];
      x[i] = t;
    }
  }
}

// The reference BLAS's drotg (LAPACK 3.10 and later) for finite a and b,
// the same operations in the same order: the scale max(|a|, |b|) kept within
// [2^-1022, 2^1023], r = sigma (scale sqrt((a/scale)^2 + (b/scale)^2)) with
// sigma the sign of the larger of a and b (of b on a tie), c = a/r,
// s = b/r, and b = s, 1/c or 1 by the same cases. Anything else (an
// infinite or NaN operand) goes to the library's routine.
inline __attribute__((always_inline)) void rotg(double& a, double& b, double& c, double& s) {
  if (!(std::isfinite(a) && std::isfinite(b))) {
    cblas_drotg(&a, &b, &c, &s);
    return;
  }
  const double anorm = std::fabs(a);
  const double bnorm = std::fabs(b);
  if (bnorm == 0.0) {
    c = 1.0;
    s = 0.0;
    b = 0.0;
  } else if (anorm == 0.0) {
    c = 0.0;
    s = 1.0;
    a = b;
    b = 1.0;
  } else {
    constexpr double safmin = 0x1.0p-1022;
    constexpr double safmax = 0x1.0p+1023;
    double scale = bnorm > safmin ? bnorm : safmin;
    if (anorm > scale) scale = anorm;
    if (scale > safmax) scale = safmax;
    const double as = a / scale;
    const double bs = b / scale;
    const double length = scale * std::sqrt(as * as + bs * bs);
    const bool a_larger = anorm > bnorm;
    const double r = std::copysign(length, a_larger ? a : b);
    c = a / r;
    s = b / r;
    a = r;
    if (a_larger) {
      b = s;
    } else if (c != 0.0) {
      b = 1.0 / c;
    } else {
      b = 1.0;
    }
  }
}

double dsign_(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

double dmax5_(double a, double b, double c, double d, double e) {
  double r = a;
  if (b > r) r = b;
  if (c > r) r = c;
  if (d > r) r = d;
  if (e > r) r = e;
  return r;
}

// The decomposition; arguments and results those of dsvdc (fit/svd.h). The
// steps are those of the transcription in svd.cpp, with its labels; what
// differs is only how the element operations are grouped. Returns the first
// element of work that was written (n + 1 when none was).
template <int W>
int dsvdc_steps(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu,
                double* v, int ldv, double* work, int job, int& info) {
  auto X = [x, ldx](int i, int j) -> double& { return x[(j - 1) * ldx + (i - 1)]; };
  auto U = [u, ldu](int i, int j) -> double& { return u[(j - 1) * ldu + (i - 1)]; };
  auto V = [v, ldv](int i, int j) -> double& { return v[(j - 1) * ldv + (i - 1)]; };
  auto S = [s](int i) -> double& { return s[i - 1]; };
  auto E = [e](int i) -> double& { return e[i - 1]; };
  auto WORK = [work](int i) -> double& { return work[i - 1]; };

  const int maxit = 30;
  info = 0;
  int work_from = n + 1;
  if (n <= 0 || p <= 0) return work_from;

  bool wantu = false;
  bool wantv = false;
  const int jobu = (job % 100) / 10;
  int ncu = n;
  if (jobu > 1) ncu = imin(n, p);
  if (jobu != 0) wantu = true;
  if (job % 10 != 0) wantv = true;

  // Bidiagonal form.
  const int nct = imin(n - 1, p);
  const int nrt = imax(0, imin(p - 2, n));
  const int lu = imax(nct, nrt);
  for (int l = 1; l <= lu; ++l) {  // 160
    const int lp1 = l + 1;
    if (l <= nct) {  // 20
      S(l) = cblas_dnrm2(n - l + 1, &X(l, l), 1);
      if (S(l) != 0.0) {  // 10
        if (X(l, l) != 0.0) S(l) = dsign_(S(l), X(l, l));
        cblas_dscal(n - l + 1, 1.0 / S(l), &X(l, l), 1);
        X(l, l) = 1.0 + X(l, l);
      }
      S(l) = -S(l);
    }
    if (p >= lp1) {  // 50
      // 30 for every column j > l, then 40: e(j) = x(l, j) as it stands then.
      if (l <= nct && S(l) != 0.0) reflect<W>(n - l + 1, &X(l, l), &X(l, lp1), ldx, p - l);
      for (int j = lp1; j <= p; ++j) E(j) = X(l, j);
    }
    if (wantu && l <= nct) {                           // 70
      for (int i = l; i <= n; ++i) U(i, l) = X(i, l);  // 60
    }
    if (l <= nrt) {  // 150
      E(l) = cblas_dnrm2(p - l, &E(lp1), 1);
      if (E(l) != 0.0) {  // 80
        if (E(lp1) != 0.0) E(l) = dsign_(E(l), E(lp1));
        cblas_dscal(p - l, 1.0 / E(l), &E(lp1), 1);
        E(lp1) = 1.0 + E(lp1);
      }
      E(l) = -E(l);
      if (lp1 <= n && E(l) != 0.0) {                   // 120
        for (int i = lp1; i <= n; ++i) WORK(i) = 0.0;  // 90
        work_from = imin(work_from, lp1);
        for (int j = lp1; j <= p; ++j) {  // 100
          axpy<W>(n - l, E(j), &X(lp1, j), &WORK(lp1));
        }
        for (int j = lp1; j <= p; ++j) {  // 110
          axpy<W>(n - l, -E(j) / E(lp1), &WORK(lp1), &X(lp1, j));
        }
      }
      if (wantv) {                                      // 140
        for (int i = lp1; i <= p; ++i) V(i, l) = E(i);  // 130
      }
    }
  }  // 170

  int m = imin(p, n + 1);
  const int nctp1 = nct + 1;
  const int nrtp1 = nrt + 1;
  if (nct < p) S(nctp1) = X(nctp1, nctp1);
  if (n < m) S(m) = 0.0;
  if (nrtp1 < m) E(nrtp1) = X(nrtp1, m);
  E(m) = 0.0;

  // Generate u.
  if (wantu) {                                       // 300
    if (ncu >= nctp1) {                              // 200
      for (int j = nctp1; j <= ncu; ++j) {           // 190
        for (int i = 1; i <= n; ++i) U(i, j) = 0.0;  // 180
        U(j, j) = 1.0;
      }
    }
    for (int ll = 1; ll <= nct; ++ll) {  // 280
      const int l = nct - ll + 1;
      if (S(l) != 0.0) {  // 250
        const int lp1 = l + 1;
        if (ncu >= lp1) reflect<W>(n - l + 1, &U(l, l), &U(l, lp1), ldu, ncu - l);  // 210
        cblas_dscal(n - l + 1, -1.0, &U(l, l), 1);
        U(l, l) = 1.0 + U(l, l);
        for (int i = 1; i <= l - 1; ++i) U(i, l) = 0.0;  // 230
      } else {                                           // 250
        for (int i = 1; i <= n; ++i) U(i, l) = 0.0;      // 260
        U(l, l) = 1.0;
      }  // 270
    }
  }

  // Generate v.
  if (wantv) {                         // 350
    for (int ll = 1; ll <= p; ++ll) {  // 340
      const int l = p - ll + 1;
      const int lp1 = l + 1;
      if (l <= nrt && E(l) != 0.0) {                                            // 320
        if (p >= lp1) reflect<W>(p - l, &V(lp1, l), &V(lp1, lp1), ldv, p - l);  // 310
      }
      for (int i = 1; i <= p; ++i) V(i, l) = 0.0;  // 330
      V(l, l) = 1.0;
    }
  }

  // Main iteration loop for the singular values.
  const int mm = m;
  int iter = 0;
  for (;;) {  // 360
    if (m == 0) break;
    if (iter >= maxit) {  // 370
      info = m;
      break;
    }
    int l = 0;
    for (int ll = 1; ll <= m; ++ll) {  // 390
      l = m - ll;
      if (l == 0) break;
      const double test = std::fabs(S(l)) + std::fabs(S(l + 1));
      const double ztest = test + std::fabs(E(l));
      if (ztest == test) {  // 380
        E(l) = 0.0;
        break;
      }
    }  // 400
    int kase = 0;
    if (l == m - 1) {  // 410
      kase = 4;
    } else {
      const int lp1 = l + 1;
      const int mp1 = m + 1;
      int ls = l;
      for (int lls = lp1; lls <= mp1; ++lls) {  // 430
        ls = m - lls + lp1;
        if (ls == l) break;
        double test = 0.0;
        if (ls != m) test = test + std::fabs(E(ls));
        if (ls != l + 1) test = test + std::fabs(E(ls - 1));
        const double ztest = test + std::fabs(S(ls));
        if (ztest == test) {  // 420
          S(ls) = 0.0;
          break;
        }
      }               // 440
      if (ls == l) {  // 450
        kase = 3;
      } else if (ls == m) {  // 460
        kase = 1;
      } else {
        kase = 2;
        l = ls;
      }  // 470
    }    // 480
    l = l + 1;

    // A NaN stops the deflations of cases 1 and 2 (see svd.cpp).
    if (kase == 1 || kase == 2) {
      bool nan = false;
      for (int i = 1; i <= m; ++i) nan = nan || std::isnan(S(i)) || std::isnan(E(i));
      if (nan) {
        info = m;
        break;
      }
    }

    switch (kase) {
      case 1: {  // 490
        const int mm1 = m - 1;
        double f = E(m - 1);
        E(m - 1) = 0.0;
        for (int kk = l; kk <= mm1; ++kk) {  // 510
          const int k = mm1 - kk + l;
          double t1 = S(k);
          double cs = 0.0;
          double sn = 0.0;
          rotg(t1, f, cs, sn);
          S(k) = t1;
          if (k != l) {  // 500
            f = -sn * E(k - 1);
            E(k - 1) = cs * E(k - 1);
          }
          if (wantv) rot<W>(p, &V(1, k), &V(1, m), cs, sn);
        }
        break;
      }
      case 2: {  // 520
        double f = E(l - 1);
        E(l - 1) = 0.0;
        for (int k = l; k <= m; ++k) {  // 530
          double t1 = S(k);
          double cs = 0.0;
          double sn = 0.0;
          rotg(t1, f, cs, sn);
          S(k) = t1;
          f = -sn * E(k);
          E(k) = cs * E(k);
          if (wantu) rot<W>(n, &U(1, k), &U(1, l - 1), cs, sn);
        }
        break;
      }
      case 3: {  // 540
        const double scale = dmax5_(std::fabs(S(m)), std::fabs(S(m - 1)), std::fabs(E(m - 1)),
                                    std::fabs(S(l)), std::fabs(E(l)));
        const double sm = S(m) / scale;
        const double smm1 = S(m - 1) / scale;
        const double emm1 = E(m - 1) / scale;
        const double sl = S(l) / scale;
        const double el = E(l) / scale;
        const double b = ((smm1 + sm) * (smm1 - sm) + emm1 * emm1) / 2.0;
        const double c = (sm * emm1) * (sm * emm1);
        double shift = 0.0;
        if (!(b == 0.0 && c == 0.0)) {  // 550
          shift = std::sqrt(b * b + c);
          if (b < 0.0) shift = -shift;
          shift = c / (b + shift);
        }
        double f = (sl + sm) * (sl - sm) + shift;
        double g = sl * el;

        // Chase zeros.
        const int mm1 = m - 1;
        for (int k = l; k <= mm1; ++k) {  // 560
          double cs = 0.0;
          double sn = 0.0;
          rotg(f, g, cs, sn);
          if (k != l) E(k - 1) = f;
          f = cs * S(k) + sn * E(k);
          E(k) = cs * E(k) - sn * S(k);
          g = sn * S(k + 1);
          S(k + 1) = cs * S(k + 1);
          if (wantv) rot<W>(p, &V(1, k), &V(1, k + 1), cs, sn);
          rotg(f, g, cs, sn);
          S(k) = f;
          f = cs * E(k) + sn * S(k + 1);
          S(k + 1) = -sn * E(k) + cs * S(k + 1);
          g = sn * E(k + 1);
          E(k + 1) = cs * E(k + 1);
          if (wantu && k < n) rot<W>(n, &U(1, k), &U(1, k + 1), cs, sn);
        }
        E(m - 1) = f;
        iter = iter + 1;
        break;
      }
      case 4: {            // 570
        if (S(l) < 0.0) {  // 580
          S(l) = -S(l);
          if (wantv) cblas_dscal(p, -1.0, &V(1, l), 1);
        }
        while (l != mm) {  // 590
          if (S(l) >= S(l + 1)) break;
          const double t = S(l);
          S(l) = S(l + 1);
          S(l + 1) = t;
          if (wantv && l < p) cblas_dswap(p, &V(1, l), 1, &V(1, l + 1), 1);
          if (wantu && l < n) cblas_dswap(n, &U(1, l), 1, &U(1, l + 1), 1);
          l = l + 1;
        }  // 600
        iter = 0;
        m = m - 1;
        break;
      }
      default:
        break;
    }  // 610
  }    // 620
  return work_from;
}

bool any_nan(int rows, int cols, const double* a, int ld) {
  bool nan = false;
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i) nan = nan || std::isnan(a[j * ld + i]);
  }
  return nan;
}

// dsvdc_steps, with keep (n x p) holding a copy of x; when a NaN stands in
// any of the results, the literal evaluation on that copy.
template <int W>
void dsvdc_wide(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu,
                double* v, int ldv, double* work, double* keep, int job, int& info) {
  for (int j = 0; j < p; ++j) std::memcpy(keep + j * n, x + j * ldx, sizeof(double) * imax(n, 0));
  const int work_from = dsvdc_steps<W>(x, ldx, n, p, s, e, u, ldu, v, ldv, work, job, info);
  if (n <= 0 || p <= 0) return;
  const int jobu = (job % 100) / 10;
  const int ncu = jobu == 0 ? 0 : (jobu > 1 ? imin(n, p) : n);
  const bool nan = any_nan(n, p, x, ldx) || any_nan(imin(n + 1, p), 1, s, 1) ||
                   any_nan(p, 1, e, 1) || any_nan(n + 1 - work_from, 1, work + work_from - 1, 1) ||
                   any_nan(n, ncu, u, ldu) || (job % 10 != 0 && any_nan(p, p, v, ldv));
  if (!nan) return;
  for (int j = 0; j < p; ++j) std::memcpy(x + j * ldx, keep + j * n, sizeof(double) * n);
  dsvdc(x, ldx, n, p, s, e, u, ldu, v, ldv, work, job, info);
}

// Column i of the inverse (fit/ginv.cpp): col(j) = col(j) + v(j, k) u(i, k) / s(k)
// for k = 1..rank in turn (the product, the division, the addition); ui points
// at u(i, 1), the columns of u and v have leading dimension ld.
template <int W>
void accumulate_wide(double* col, const double* ui, const double* v, const double* s, int ld, int p,
                     int rank) {
  using L = Lanes<W>;
  using Vec = typename L::V;
  int j = 0;
  for (; j + 2 * W <= p; j += 2 * W) {
    Vec sum0 = L::load(col + j);
    Vec sum1 = L::load(col + j + W);
    for (int k = 0; k < rank; ++k) {
      const Vec uk = L::all(ui[k * ld]);
      const Vec sk = L::all(s[k]);
      sum0 = sum0 + (L::load(v + k * ld + j) * uk) / sk;
      sum1 = sum1 + (L::load(v + k * ld + j + W) * uk) / sk;
    }
    L::store(col + j, sum0);
    L::store(col + j + W, sum1);
  }
  for (; j + W <= p; j += W) {
    Vec sum = L::load(col + j);
    for (int k = 0; k < rank; ++k) {
      sum = sum + (L::load(v + k * ld + j) * L::all(ui[k * ld])) / L::all(s[k]);
    }
    L::store(col + j, sum);
  }
  for (; j < p; ++j) {
    double sum = col[j];
    for (int k = 0; k < rank; ++k) sum = sum + (v[k * ld + j] * ui[k * ld]) / s[k];
    col[j] = sum;
  }
}

// The n columns of the inverse xinv (p x n, leading dimension ld), which hold 0.
template <int W>
void inverse_wide(int ld, int n, int p, const double* u, const double* v, const double* s, int rank,
                  double* xinv) {
  for (int i = 0; i < n; ++i) accumulate_wide<W>(xinv + i * ld, u + i, v, s, ld, p, rank);
}

}  // namespace
}  // namespace tabfit::fit

#endif
