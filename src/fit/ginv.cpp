#include "fit/ginv.h"

#include <algorithm>
#include <cstddef>

#include "fit/epsilon.h"
#include "fit/svd.h"
#include "fit/svd_paths.h"

namespace tabfit::fit {

namespace {

// Column i of the inverse: col(j) = sum over k = 1..rank, in increasing order,
// of v(j, k) u(i, k) / s(k) (the product first, then the division, then the
// addition), from col(j) = 0. ui points at u(i, 1); the columns of u and v
// have leading dimension ld. The wide evaluations (fit/svd_paths.h) give
// each element these operations too, several elements at a time.
void accumulate(double* col, const double* ui, const double* v, const double* s, int ld, int p,
                int rank) {
  for (int j = 0; j < p; ++j) {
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
  const std::size_t order = static_cast<std::size_t>(ld);
  if (w.u.size() < order * order) {
    w.s.resize(order + 1);
    w.e.resize(order);
    w.u.resize(order * order);
    w.v.resize(order * order);
    w.work.resize(order);
    w.keep.resize(order * order);
  }
  double* const s = w.s.data();
  double* const u = w.u.data();
  double* const v = w.v.data();
  info = 0;
  if (n == 0 || p == 0) {
    rank = 0;
    return;
  }

  // First min(n, p) left and all p right singular vectors.
  const SvdPath path = resolve_svd_path(w.path);
  dsvdc_on(path, x, ld, n, p, s, w.e.data(), u, ld, v, ld, w.work.data(), w.keep.data(), 21, info);
  if (info != 0) return;

  const double eps = machine_epsilon();
  const double tol = eps * s[0];

  // Only now is xinv written: it may be the storage of x.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < p; ++j) xinv[i * ld + j] = 0.0;
  }

  // V diag(1/s) U' over the singular values above tol (they stand sorted, so
  // the first one at or below tol ends the sum).
  const int kmax = std::min(n, p);
  int k = 0;
  while (k < kmax && s[k] > tol) ++k;
  rank = k;
  if (const SvdEvaluation* wide = wide_evaluation(path)) {
    wide->inverse(ld, n, p, u, v, s, rank, xinv);
  } else {
    for (int i = 0; i < n; ++i) accumulate(xinv + i * ld, u + i, v, s, ld, p, rank);
  }
}

void ginv(int n, double* a, int& rank, int& ifault, SvdWork& work) {
  int info = 0;
  svdinv(n, n, n, a, a, work, rank, info);
  if (info != 0) ifault = 3;
}

}  // namespace tabfit::fit
