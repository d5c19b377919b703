// LINPACK's DSVDC (Dongarra, Bunch, Moler and Stewart, LINPACK Users' Guide,
// SIAM 1979, chapter 11), written out in C++ once, over a set of kernels that
// stand for the level-1 BLAS calls of the published routine. The steps and
// their order of operations are those of the routine, so that the computed
// singular values round as it rounds: ranks decided on them at rounding level
// come out the same. The numbers in the comments are the labels of the
// published routine, next to the structured block that takes the place of its
// jumps. Indices are 1-based as in the routine; the accessors below map them
// to the column-by-column storage.
//
// The kernel set K has these static functions, each with the bits of the
// reference BLAS routine it names (unit strides):
//   nrm2(n, x)                 dnrm2
//   scal(n, a, x)              dscal
//   reflect(n, x, c, ld, cnt)  for each of the cnt columns c + j ld in turn
//                              t = -ddot(n, x, column) / x(1), then
//                              daxpy(n, t, x, column); x is none of them
//   axpy(n, a, x, y)           daxpy (nothing for n <= 0 or a = 0)
//   rot(n, x, y, c, s)         drot
//   rotg(a, b, c, s)           drotg (references)
//   swap(n, x, y)              dswap
// The literal evaluation (svd.cpp) calls the reference BLAS itself; the wide
// ones (svd_wide.h) group the same element operations into vectors.
//
// Everything here has internal linkage and uses no inline function of a
// library header: each file that includes it, compiled for its own
// instruction set, keeps its own code and lends none to the others.
#ifndef TABFIT_FIT_SVD_STEPS_H
#define TABFIT_FIT_SVD_STEPS_H

#include "core/limits.h"

namespace tabfit::fit {
namespace {  // NOLINT: one copy per instruction set, see above

inline int imin(int a, int b) { return a < b ? a : b; }
inline int imax(int a, int b) { return a > b ? a : b; }

// Fortran's dsign: |a| with the sign of b.
inline double dsign(double a, double b) {
  return b >= 0.0 ? __builtin_fabs(a) : -__builtin_fabs(a);
}

// Fortran's dmax1 of five values, taken left to right.
inline double dmax5(double a, double b, double c, double d, double e) {
  double r = a;
  if (b > r) r = b;
  if (c > r) r = c;
  if (d > r) r = d;
  if (e > r) r = e;
  return r;
}

// dsvdc (fit/svd.h) on the kernel set K. Returns the first element of work
// that was written (n + 1 when none was).
template <class K>
int dsvdc_steps(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu,
                double* v, int ldv, double* work, int job, int& info) {
  // 1-based element access: X(i, j), U(i, j), V(i, j), and the vectors S, E, WORK.
  auto X = [x, ldx](int i, int j) -> double& { return x[(j - 1) * ldx + (i - 1)]; };
  auto U = [u, ldu](int i, int j) -> double& { return u[(j - 1) * ldu + (i - 1)]; };
  auto V = [v, ldv](int i, int j) -> double& { return v[(j - 1) * ldv + (i - 1)]; };
  auto S = [s](int i) -> double& { return s[i - 1]; };
  auto E = [e](int i) -> double& { return e[i - 1]; };
  auto WORK = [work](int i) -> double& { return work[i - 1]; };

  // Maximum number of QR sweeps for one singular value: the published 30
  // within the designed sizes. Beyond them a large information matrix, whose
  // singular values come in clusters, needs more (that of independence in a
  // 2 x 500 table about 50, in a 2 x 999 table about 90): the larger order of
  // the matrix. A decomposition that converges within 30 sweeps is the same
  // under either bound.
  const int order = imax(n, p);
  const int maxit = order > kBaseStorage ? order : 30;

  // An empty matrix has nothing to decompose (the published routine would
  // index outside its arrays).
  info = 0;
  int work_from = n + 1;
  if (n <= 0 || p <= 0) return work_from;

  // What is to be computed: the tens digit of job asks for U (1: all n columns,
  // 2 or more: the first min(n, p)), the units digit for V.
  bool wantu = false;
  bool wantv = false;
  const int jobu = (job % 100) / 10;
  int ncu = n;
  if (jobu > 1) ncu = imin(n, p);
  if (jobu != 0) wantu = true;
  if (job % 10 != 0) wantv = true;

  // Reduce x to bidiagonal form, the diagonal in s and the superdiagonal in e.
  const int nct = imin(n - 1, p);
  const int nrt = imax(0, imin(p - 2, n));
  const int lu = imax(nct, nrt);
  for (int l = 1; l <= lu; ++l) {  // 160
    const int lp1 = l + 1;
    if (l <= nct) {  // 20
      // The transformation for the l-th column; the l-th diagonal into s(l).
      S(l) = K::nrm2(n - l + 1, &X(l, l));
      if (S(l) != 0.0) {  // 10
        if (X(l, l) != 0.0) S(l) = dsign(S(l), X(l, l));
        K::scal(n - l + 1, 1.0 / S(l), &X(l, l));
        X(l, l) = 1.0 + X(l, l);
      }
      S(l) = -S(l);
    }
    if (p >= lp1) {  // 50
      // 30: apply the transformation to every column j > l (each column's
      // update depends on that column alone, so all of them may come first).
      if (l <= nct && S(l) != 0.0) K::reflect(n - l + 1, &X(l, l), &X(l, lp1), ldx, p - l);
      // 40: the l-th row of x into e, for the row transformation that follows.
      for (int j = lp1; j <= p; ++j) E(j) = X(l, j);
    }
    if (wantu && l <= nct) {  // 70
      // Keep the transformation in u for the back multiplication.
      for (int i = l; i <= n; ++i) U(i, l) = X(i, l);  // 60
    }
    if (l <= nrt) {  // 150
      // The l-th row transformation; the l-th superdiagonal into e(l).
      E(l) = K::nrm2(p - l, &E(lp1));
      if (E(l) != 0.0) {  // 80
        if (E(lp1) != 0.0) E(l) = dsign(E(l), E(lp1));
        K::scal(p - l, 1.0 / E(l), &E(lp1));
        E(lp1) = 1.0 + E(lp1);
      }
      E(l) = -E(l);
      if (lp1 <= n && E(l) != 0.0) {  // 120
        // Apply the transformation.
        for (int i = lp1; i <= n; ++i) WORK(i) = 0.0;  // 90
        work_from = imin(work_from, lp1);
        for (int j = lp1; j <= p; ++j) {  // 100
          K::axpy(n - l, E(j), &X(lp1, j), &WORK(lp1));
        }
        for (int j = lp1; j <= p; ++j) {  // 110
          K::axpy(n - l, -E(j) / E(lp1), &WORK(lp1), &X(lp1, j));
        }
      }
      if (wantv) {  // 140
        // Keep the transformation in v for the back multiplication.
        for (int i = lp1; i <= p; ++i) V(i, l) = E(i);  // 130
      }
    }
  }  // 170

  // The final bidiagonal matrix, of order m.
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
    for (int ll = 1; ll <= nct; ++ll) {  // 280 (skipped to 290 when nct < 1)
      const int l = nct - ll + 1;
      if (S(l) != 0.0) {  // 250
        const int lp1 = l + 1;
        // 210 (skipped to 220 when ncu < lp1)
        if (ncu >= lp1) K::reflect(n - l + 1, &U(l, l), &U(l, lp1), ldu, ncu - l);
        K::scal(n - l + 1, -1.0, &U(l, l));
        U(l, l) = 1.0 + U(l, l);
        const int lm1 = l - 1;
        for (int i = 1; i <= lm1; ++i) U(i, l) = 0.0;  // 230 (to 240 when lm1 < 1)
      } else {                                         // 250
        for (int i = 1; i <= n; ++i) U(i, l) = 0.0;    // 260
        U(l, l) = 1.0;
      }  // 270
    }
  }

  // Generate v.
  if (wantv) {                         // 350
    for (int ll = 1; ll <= p; ++ll) {  // 340
      const int l = p - ll + 1;
      const int lp1 = l + 1;
      if (l <= nrt && E(l) != 0.0) {  // 320
        // 310
        if (p >= lp1) K::reflect(p - l, &V(lp1, l), &V(lp1, lp1), ldv, p - l);
      }
      for (int i = 1; i <= p; ++i) V(i, l) = 0.0;  // 330
      V(l, l) = 1.0;
    }
  }

  // Main iteration loop for the singular values.
  const int mm = m;
  int iter = 0;
  for (;;) {  // 360
    // All singular values found.
    if (m == 0) break;  // to 620

    // Too many sweeps: flag the singular value and return.
    if (iter >= maxit) {  // 370
      info = m;
      break;  // to 620
    }

    // Inspect s and e for negligible elements. On completion kase and l are:
    //   kase = 1  s(m) and e(l-1) are negligible and l < m;
    //   kase = 2  s(l) is negligible and l < m;
    //   kase = 3  e(l-1) is negligible, l < m, and s(l), ..., s(m) are not
    //             negligible (QR step);
    //   kase = 4  e(m-1) is negligible (convergence).
    int l = 0;
    for (int ll = 1; ll <= m; ++ll) {  // 390
      l = m - ll;
      if (l == 0) break;  // to 400
      const double test = __builtin_fabs(S(l)) + __builtin_fabs(S(l + 1));
      const double ztest = test + __builtin_fabs(E(l));
      if (ztest == test) {  // 380
        E(l) = 0.0;
        break;  // to 400
      }
    }  // 400
    int kase = 0;
    if (l == m - 1) {  // 410
      kase = 4;
    } else {  // 410
      const int lp1 = l + 1;
      const int mp1 = m + 1;
      int ls = l;
      for (int lls = lp1; lls <= mp1; ++lls) {  // 430
        ls = m - lls + lp1;
        if (ls == l) break;  // to 440
        double test = 0.0;
        if (ls != m) test = test + __builtin_fabs(E(ls));
        if (ls != l + 1) test = test + __builtin_fabs(E(ls - 1));
        const double ztest = test + __builtin_fabs(S(ls));
        if (ztest == test) {  // 420
          S(ls) = 0.0;
          break;  // to 440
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

    // A NaN in the bidiagonal matrix (overflow in the sweeps, or in the
    // input) makes every negligibility test fail; the deflations of cases 1
    // and 2, which count no sweep, would then repeat for ever. Such a matrix
    // does not converge: flag the singular value and return. Finite values
    // never take this exit.
    if (kase == 1 || kase == 2) {
      bool nan = false;
      for (int i = 1; i <= m; ++i) nan = nan || __builtin_isnan(S(i)) || __builtin_isnan(E(i));
      if (nan) {
        info = m;
        break;  // to 620
      }
    }

    // Perform the task indicated by kase.
    switch (kase) {
      case 1: {  // 490: deflate negligible s(m)
        const int mm1 = m - 1;
        double f = E(m - 1);
        E(m - 1) = 0.0;
        for (int kk = l; kk <= mm1; ++kk) {  // 510
          const int k = mm1 - kk + l;
          double t1 = S(k);
          double cs = 0.0;
          double sn = 0.0;
          K::rotg(t1, f, cs, sn);
          S(k) = t1;
          if (k != l) {  // 500
            f = -sn * E(k - 1);
            E(k - 1) = cs * E(k - 1);
          }
          if (wantv) K::rot(p, &V(1, k), &V(1, m), cs, sn);
        }
        break;  // to 610
      }
      case 2: {  // 520: split at negligible s(l)
        double f = E(l - 1);
        E(l - 1) = 0.0;
        for (int k = l; k <= m; ++k) {  // 530
          double t1 = S(k);
          double cs = 0.0;
          double sn = 0.0;
          K::rotg(t1, f, cs, sn);
          S(k) = t1;
          f = -sn * E(k);
          E(k) = cs * E(k);
          if (wantu) K::rot(n, &U(1, k), &U(1, l - 1), cs, sn);
        }
        break;  // to 610
      }
      case 3: {  // 540: one QR step
        // The shift.
        const double scale =
            dmax5(__builtin_fabs(S(m)), __builtin_fabs(S(m - 1)), __builtin_fabs(E(m - 1)),
                  __builtin_fabs(S(l)), __builtin_fabs(E(l)));
        const double sm = S(m) / scale;
        const double smm1 = S(m - 1) / scale;
        const double emm1 = E(m - 1) / scale;
        const double sl = S(l) / scale;
        const double el = E(l) / scale;
        const double b = ((smm1 + sm) * (smm1 - sm) + emm1 * emm1) / 2.0;
        const double c = (sm * emm1) * (sm * emm1);
        double shift = 0.0;
        if (!(b == 0.0 && c == 0.0)) {  // 550
          shift = __builtin_sqrt(b * b + c);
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
          K::rotg(f, g, cs, sn);
          if (k != l) E(k - 1) = f;
          f = cs * S(k) + sn * E(k);
          E(k) = cs * E(k) - sn * S(k);
          g = sn * S(k + 1);
          S(k + 1) = cs * S(k + 1);
          if (wantv) K::rot(p, &V(1, k), &V(1, k + 1), cs, sn);
          K::rotg(f, g, cs, sn);
          S(k) = f;
          f = cs * E(k) + sn * S(k + 1);
          S(k + 1) = -sn * E(k) + cs * S(k + 1);
          g = sn * E(k + 1);
          E(k + 1) = cs * E(k + 1);
          if (wantu && k < n) K::rot(n, &U(1, k), &U(1, k + 1), cs, sn);
        }
        E(m - 1) = f;
        iter = iter + 1;
        break;  // to 610
      }
      case 4: {  // 570: convergence
        // Make the singular value positive.
        if (S(l) < 0.0) {  // 580
          S(l) = -S(l);
          if (wantv) K::scal(p, -1.0, &V(1, l));
        }
        // Order the singular value.
        while (l != mm) {               // 590 (to 600 when l = mm)
          if (S(l) >= S(l + 1)) break;  // to 600
          const double t = S(l);
          S(l) = S(l + 1);
          S(l + 1) = t;
          if (wantv && l < p) K::swap(p, &V(1, l), &V(1, l + 1));
          if (wantu && l < n) K::swap(n, &U(1, l), &U(1, l + 1));
          l = l + 1;
        }  // 600
        iter = 0;
        m = m - 1;
        break;  // to 610
      }
      default:
        break;
    }  // 610
  }    // 620
  return work_from;
}

}  // namespace
}  // namespace tabfit::fit

#endif
