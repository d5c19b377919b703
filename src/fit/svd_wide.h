// The kernels of the decomposition (fit/svd_steps.h) and the accumulation of
// the inverse of fit/ginv.h with W lanes (W = 2, 4 or 8 doubles), in exactly
// the operations of the reference BLAS, for each element in its order:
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
// The vectors are the compilers' vector extensions (GCC and Clang); only the
// masked loads and stores of the last elements are x86 instructions, taken
// where the file is compiled for AVX2 or AVX-512F.
// Only the files of the evaluations include this header, each compiled for
// its instruction set (svd_plain.cpp, svd_avx2.cpp, svd_avx512.cpp): like
// fit/svd_steps.h it has internal linkage and uses no inline function of a
// library header, so that each file keeps its own code.
#ifndef TABFIT_FIT_SVD_WIDE_H
#define TABFIT_FIT_SVD_WIDE_H

#include <cblas.h>

#if defined(__AVX2__) || defined(__AVX512F__)
#include <immintrin.h>
#endif

#include "fit/svd.h"
#include "fit/svd_paths.h"
#include "fit/svd_steps.h"

#if defined(__has_builtin)
#if __has_builtin(__builtin_shufflevector)
#define TABFIT_SVD_SHUFFLEVECTOR 1
#endif
#endif

namespace tabfit::fit {
namespace {  // NOLINT: one copy per instruction set, see above

template <int W>
struct Vector;
template <>
struct Vector<2> {
  typedef double type __attribute__((vector_size(16)));
  typedef long long index __attribute__((vector_size(16)));
};
template <>
struct Vector<4> {
  typedef double type __attribute__((vector_size(32)));
  typedef long long index __attribute__((vector_size(32)));
};
template <>
struct Vector<8> {
  typedef double type __attribute__((vector_size(64)));
  typedef long long index __attribute__((vector_size(64)));
};

template <int W>
struct Lanes {
  using V = typename Vector<W>::type;
  static V load(const double* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(double* p, V v) { __builtin_memcpy(p, &v, sizeof v); }
  static V all(double a) {
    V v;
    for (int k = 0; k < W; ++k) v[k] = a;
    return v;
  }
};

// Lane k of the result is lane I_k of a b, the lanes of b following those of
// a (indices 0..2W-1): Clang's __builtin_shufflevector, which GCC has from
// version 12 on, else GCC's __builtin_shuffle.
template <int... I, class V>
V shuffle(V a, V b) {
#ifdef TABFIT_SVD_SHUFFLEVECTOR
  return __builtin_shufflevector(a, b, I...);
#else
  using M = typename Vector<sizeof(V) / sizeof(double)>::index;
  return __builtin_shuffle(a, b, M{I...});
#endif
}

// The first m < W elements at p, the other lanes 0, and their store: masked
// loads and stores where the instruction set has them (AVX2, AVX-512F), each
// lane with the operations of the element alone; elsewhere the elements one
// by one (Tail<W>::some is false).
template <int W, int Unused = 0>
struct Tail {
  static constexpr bool some = false;
};
#ifdef __AVX2__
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
#endif
#ifdef __AVX512F__
template <int Unused>
struct Tail<8, Unused> {
  static constexpr bool some = true;
  using V = Vector<8>::type;
  static __mmask8 mask(int m) { return static_cast<__mmask8>((1u << m) - 1u); }
  static V load(const double* p, int m) { return _mm512_maskz_loadu_pd(mask(m), p); }
  static void store(double* p, V v, int m) { _mm512_mask_storeu_pd(p, mask(m), v); }
};
#endif

// The reference daxpy with unit strides: y = y + a x, nothing for n <= 0 or
// a = 0. That return is a difference in bits, not only in time: adding 0 x(k)
// turns a y(k) of -0.0 into +0.0, and an infinite or NaN x(k) into NaN.
template <int W>
void axpy_wide(int n, double a, const double* __restrict x, double* __restrict y) {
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
  static void apply(V* r) {
    const V a = shuffle<0, 2>(r[0], r[1]);
    const V b = shuffle<1, 3>(r[0], r[1]);
    r[0] = a;
    r[1] = b;
  }
};
template <int Unused>
struct Transpose<4, Unused> {
  using V = Vector<4>::type;
  static void apply(V* r) {
    const V lo01 = shuffle<0, 4, 2, 6>(r[0], r[1]);
    const V hi01 = shuffle<1, 5, 3, 7>(r[0], r[1]);
    const V lo23 = shuffle<0, 4, 2, 6>(r[2], r[3]);
    const V hi23 = shuffle<1, 5, 3, 7>(r[2], r[3]);
    r[0] = shuffle<0, 1, 4, 5>(lo01, lo23);
    r[2] = shuffle<2, 3, 6, 7>(lo01, lo23);
    r[1] = shuffle<0, 1, 4, 5>(hi01, hi23);
    r[3] = shuffle<2, 3, 6, 7>(hi01, hi23);
  }
};
template <int Unused>
struct Transpose<8, Unused> {
  using V = Vector<8>::type;
  static V lo(V a, V b) { return shuffle<0, 8, 2, 10, 4, 12, 6, 14>(a, b); }
  static V hi(V a, V b) { return shuffle<1, 9, 3, 11, 5, 13, 7, 15>(a, b); }
  static V lo2(V a, V b) { return shuffle<0, 1, 8, 9, 4, 5, 12, 13>(a, b); }
  static V hi2(V a, V b) { return shuffle<2, 3, 10, 11, 6, 7, 14, 15>(a, b); }
  static V lo4(V a, V b) { return shuffle<0, 1, 2, 3, 8, 9, 10, 11>(a, b); }
  static V hi4(V a, V b) { return shuffle<4, 5, 6, 7, 12, 13, 14, 15>(a, b); }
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
void reflect_wide(int n, const double* x, double* c, int ld, int count) {
  double t[2 * W];
  int j = 0;
  for (; j + 2 * W <= count; j += 2 * W) {
    dots_lanes<W, 2>(n, x, c + j * ld, ld, 2 * W, t);
    for (int g = 0; g < 2 * W; ++g) axpy_wide<W>(n, -t[g] / x[0], x, c + (j + g) * ld);
  }
  for (; j < count; j += W) {
    const int cols = imin(W, count - j);
    dots_lanes<W, 1>(n, x, c + j * ld, ld, cols, t);
    for (int g = 0; g < cols; ++g) axpy_wide<W>(n, -t[g] / x[0], x, c + (j + g) * ld);
  }
}

// One plane rotation of n element pairs (the reference drot).
template <int W>
void rot_wide(int n, double* x, double* y, double c, double s) {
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
inline __attribute__((always_inline)) void rotg_wide(double& a, double& b, double& c, double& s) {
  if (!(__builtin_isfinite(a) && __builtin_isfinite(b))) {
    cblas_drotg(&a, &b, &c, &s);
    return;
  }
  const double anorm = __builtin_fabs(a);
  const double bnorm = __builtin_fabs(b);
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
    const double length = scale * __builtin_sqrt(as * as + bs * bs);
    const bool a_larger = anorm > bnorm;
    const double r = __builtin_copysign(length, a_larger ? a : b);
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

// The kernel set of fit/svd_steps.h with W lanes; dnrm2, dscal and dswap are
// the library's own.
template <int W>
struct Wide {
  static double nrm2(int n, const double* x) { return cblas_dnrm2(n, x, 1); }
  static void scal(int n, double a, double* x) { cblas_dscal(n, a, x, 1); }
  static void reflect(int n, const double* x, double* c, int ld, int count) {
    reflect_wide<W>(n, x, c, ld, count);
  }
  static void axpy(int n, double a, const double* x, double* y) { axpy_wide<W>(n, a, x, y); }
  static void rot(int n, double* x, double* y, double c, double s) { rot_wide<W>(n, x, y, c, s); }
  static void rotg(double& a, double& b, double& c, double& s) { rotg_wide(a, b, c, s); }
  static void swap(int n, double* x, double* y) { cblas_dswap(n, x, 1, y, 1); }
};

inline bool any_nan(int rows, int cols, const double* a, int ld) {
  bool nan = false;
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i) nan = nan || __builtin_isnan(a[j * ld + i]);
  }
  return nan;
}

// The decomposition on the kernels Wide<W>, with keep (n x p) holding a copy
// of x; when a NaN stands in any of the results, the literal evaluation on
// that copy.
template <int W>
void dsvdc_wide(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu,
                double* v, int ldv, double* work, double* keep, int job, int& info) {
  for (int j = 0; j < p; ++j) {
    __builtin_memcpy(keep + j * n, x + j * ldx, sizeof(double) * imax(n, 0));
  }
  const int work_from = dsvdc_steps<Wide<W>>(x, ldx, n, p, s, e, u, ldu, v, ldv, work, job, info);
  if (n <= 0 || p <= 0) return;
  const int jobu = (job % 100) / 10;
  const int ncu = jobu == 0 ? 0 : (jobu > 1 ? imin(n, p) : n);
  const bool nan = any_nan(n, p, x, ldx) || any_nan(imin(n + 1, p), 1, s, 1) ||
                   any_nan(p, 1, e, 1) || any_nan(n + 1 - work_from, 1, work + work_from - 1, 1) ||
                   any_nan(n, ncu, u, ldu) || (job % 10 != 0 && any_nan(p, p, v, ldv));
  if (!nan) return;
  for (int j = 0; j < p; ++j) __builtin_memcpy(x + j * ldx, keep + j * n, sizeof(double) * n);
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

// The plane rotation with cblas_drotg's arguments.
inline void rotg_at(double* a, double* b, double* c, double* s) { rotg_wide(*a, *b, *c, *s); }

// The evaluation with W lanes, for fit/svd_paths.h.
template <int W>
constexpr SvdEvaluation evaluation_of() {
  return SvdEvaluation{&dsvdc_wide<W>, &inverse_wide<W>, &rotg_at};
}

}  // namespace
}  // namespace tabfit::fit

#endif
