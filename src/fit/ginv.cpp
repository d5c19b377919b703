#include "fit/ginv.h"

#include <algorithm>
#include <cstring>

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

// Column i of the inverse: col(j) = sum over k = 1..rank, in increasing order,
// of v(j, k) u(i, k) / s(k) (the product first, then the division, then the
// addition), from col(j) = 0. ui points at u(i, 1); the columns of u and v
// have leading dimension ld. Two elements at a time, each lane with the same
// operations in the same order as one element alone.
void accumulate(double* col, const double* ui, const double* v, const double* s, int ld, int p,
                int rank) {
  using Pair = double __attribute__((vector_size(16)));
  int j = 0;
  for (; j + 2 <= p; j += 2) {
    Pair sum;
    std::memcpy(&sum, col + j, sizeof sum);
    for (int k = 0; k < rank; ++k) {
      const double uik = ui[k * ld];
      const Pair u2 = {uik, uik};
      const Pair s2 = {s[k], s[k]};
      Pair vk;
      std::memcpy(&vk, v + k * ld + j, sizeof vk);
      sum = sum + (vk * u2) / s2;
    }
    std::memcpy(col + j, &sum, sizeof sum);
  }
  for (; j < p; ++j) {
    double sum = col[j];
    for (int k = 0; k < rank; ++k) sum = sum + (v[k * ld + j] * ui[k * ld]) / s[k];
    col[j] = sum;
  }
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
  while (k < kmax && w.s[k] > tol) ++k;
  rank = k;
  for (int i = 0; i < n; ++i) accumulate(xinv + i * ld, w.u + i, w.v, w.s, ld, p, rank);
}

void ginv(int n, double* a, int& rank, int& ifault) {
  static SvdWork work;
  int info = 0;
  svdinv(n, n, n, a, a, work, rank, info);
  if (info != 0) ifault = 3;
}

}  // namespace tabfit::fit
