#include "fit/startpar.h"

#include <cmath>
#include <cstddef>

namespace tabfit::fit {

namespace {

constexpr double kStol = 1e-12;  // pivot weights below this are negligible

// Position (0-based) of element (r, k), r <= k, both 1-based, in the packed
// upper triangle: column k holds k(k - 1)/2 + 1 .. k(k + 1)/2.
inline int tp(int r, int k) { return k * (k - 1) / 2 + r - 1; }

// True when a triangle of nc columns does not fit in ntri elements.
bool too_small(int ntri, int nc) {
  return nc < 1 || static_cast<long long>(ntri) < static_cast<long long>(nc) * (nc + 1) / 2;
}

}  // namespace

void givinc(double* tri, int ntri, int nc, double* row, double wvar, int& ierr) {
  ierr = 0;
  if (too_small(ntri, nc)) {
    ierr = 1;
    return;
  }
  if (wvar < 0.0) {
    ierr = 2;
    return;
  }
  double w = wvar;
  for (int k = 1; k <= nc; ++k) {
    const double xk = row[k - 1];
    const double xsq = xk * xk;
    if (xsq == 0.0) continue;
    const double r = tri[tp(k, k)];
    if (r < 0.0) {
      // Empty pivot row: the row becomes pivot row k.
      tri[tp(k, k)] = w / xsq;
      if (k < nc) {
        for (int j = k + 1; j <= nc; ++j) tri[tp(k, j)] = row[j - 1] / xk;
        return;
      }
      break;
    }
    if (r == 0.0) {
      // Pivot row of infinite weight: it absorbs column k of the row.
      for (int j = k + 1; j <= nc; ++j) row[j - 1] = row[j - 1] - xk * tri[tp(k, j)];
      continue;
    }
    const double p = r * xsq + w;
    const double cb = w / p;
    const double sb = r * xk / p;
    w = p;
    tri[tp(k, k)] = r * cb;
    // Along row k of the triangle: tp(k, j + 1) = tp(k, j) + j.
    int at = tp(k, k + 1);
    for (int j = k + 1; j <= nc; at += j, ++j) {
      const double t = tri[at];
      tri[at] = cb * t + sb * row[j - 1];
      row[j - 1] = row[j - 1] - xk * t;
    }
  }
  if (tri[tp(nc, nc)] == 0.0) {
    ierr = 3;
  } else if (w <= 0.0) {
    ierr = -1;
  }
}

void givsing(double* tri, int ntri, int nc, double stol, double* work, int& ierr) {
  ierr = 0;
  if (too_small(ntri, nc)) {
    ierr = 1;
    return;
  }
  for (int k = 1; k <= nc - 1; ++k) {
    work[k - 1] = 0.0;
    if (stol * std::fabs(tri[tp(k, k)]) > 1.0) {
      // Weight below stol: the pivot row is emptied and its information passed
      // on to the later columns (work(1..k) are 0 here).
      --ierr;
      const double t = tri[tp(k, k)];
      tri[tp(k, k)] = -1.0;
      for (int j = k + 1; j <= nc; ++j) {
        work[j - 1] = tri[tp(k, j)];
        tri[tp(k, j)] = 0.0;
      }
      int ignored = 0;
      givinc(tri, ntri, nc, work, t, ignored);
    }
  }
}

void givsolve(const double* tri, int ntri, int nc, double* coef, int ncoef, int& ierr) {
  ierr = 0;
  if (too_small(ntri, nc) || ncoef < nc - 1) {
    ierr = 1;
    return;
  }
  for (int k = nc - 1; k >= 1; --k) {
    double t = tri[tp(k, nc)];
    for (int j = k + 1; j <= nc - 1; ++j) t = t - tri[tp(k, j)] * coef[j - 1];
    if (tri[tp(k, k)] < 0.0) --ierr;
    coef[k - 1] = t;
  }
}

void startpar(const double* c, int ld, int nrow, int npar, double* beta, int& ifault,
              GivensWork& work) {
  const int nc = npar + 1;
  if (npar < 0 || npar > kMaxParams || nrow < 0 || nrow > kMaxCells || ld < nrow) {
    ifault = 5;
    return;
  }
  const int ntri = nc * (nc + 1) / 2;
  work.tri.resize(static_cast<std::size_t>(ntri));
  work.row.resize(static_cast<std::size_t>(nc));
  double* tri = work.tri.data();
  double* row = work.row.data();
  for (int p = 0; p < ntri; ++p) tri[p] = 0.0;
  for (int k = 1; k <= nc; ++k) tri[tp(k, k)] = -1.0;

  int ierr = 0;
  for (int i = 1; i <= nrow; ++i) {
    for (int k = 1; k <= npar; ++k) row[k - 1] = c[static_cast<std::size_t>(k - 1) * ld + (i - 1)];
    // A fitted count at most 1 (its logarithm 0 or below, or minus infinity
    // for a count of 0) contributes a response of 0.
    row[nc - 1] = beta[i - 1] > 0.0 ? beta[i - 1] : 0.0;
    givinc(tri, ntri, nc, row, 1.0, ierr);
    if (ierr != 0) ifault = 5;
  }

  givsing(tri, ntri, nc, kStol, row, ierr);
  if (ierr != 0) ifault = 5;

  givsolve(tri, ntri, nc, beta, npar, ierr);
  if (ierr != 0) ifault = 5;
}

}  // namespace tabfit::fit
