#include "fit/ginv.h"

#include <algorithm>

#include "fit/svd.h"

namespace tabfit::fit {

namespace {

// Machine epsilon found at run time: halve e while 1 + e still differs from 1;
// epsilon is then 2e, the smallest power of two whose sum with 1 is not 1. The
// volatile stores keep the compiler from folding the loop and force every sum to
// be rounded to double.
double machine_epsilon() {
  volatile double e = 1.0;
  volatile double sum = 1.0 + e;
  while (sum != 1.0) {
    e = e * 0.5;
    sum = 1.0 + e;
  }
  return 2.0 * e;
}

}  // namespace

void svdinv(int ld, int n, int p, double* x, double* xinv, SvdWork& w, int& rank, int& info) {
  // Orders the workspace cannot hold are refused before anything is touched.
  if (ld > kGinvMaxOrder || n < 0 || p < 0 || n > ld || p > ld) {
    info = -1;
    return;
  }
  info = 0;
  if (n == 0 || p == 0) {
    rank = 0;
    return;
  }

  // First min(n, p) left and all p right singular vectors.
  dsvdc(x, ld, n, p, w.s, w.e, w.u, ld, w.v, ld, w.work, 21, info);
  if (info != 0) return;

  const double eps = machine_epsilon();
  const double tol = eps * w.s[0];

  // Only now is xinv written: it may be the storage of x.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p; ++j) xinv[i * ld + j] = 0.0;
  }

  // V diag(1/s) U' over the singular values above tol (they stand sorted, so
  // the first one at or below tol ends the sum).
  const int kmax = std::min(n, p);
  int k = 0;
  while (k < kmax && w.s[k] > tol) {
    const double sk = w.s[k];
    const double* uk = w.u + k * ld;
    const double* vk = w.v + k * ld;
    for (int i = 0; i < n; ++i) {
      double* col = xinv + i * ld;
      for (int j = 0; j < p; ++j) col[j] = col[j] + (vk[j] * uk[i]) / sk;
    }
    ++k;
  }
  rank = k;
}

void ginv(int n, double* a, int& rank, int& ifault) {
  static SvdWork work;
  int info = 0;
  svdinv(n, n, n, a, a, work, rank, info);
  if (info != 0) ifault = 3;
}

}  // namespace tabfit::fit
