// The literal evaluation of the scoring products: every matrix of the
// iteration (the filter matrix F, W = diag(mu), the inverse G of F'WF and the
// products built from them) is formed in full and the products are evaluated
// literally in a fixed order. That evaluation is the reference whose rounding
// the fitted numbers carry.
#include <cmath>

#include "fit/ginv.h"
#include "fit/scorefit.h"
#include "fit/scorefit_stages.h"

namespace tabfit::fit::scoring {

bool invert(ScoreWork& wk, int n, double* a, int& rank, int& ifault) {
  int fault = 0;
  ginv(n, a, rank, fault, wk.svd);
  if (fault == 0) return true;
  ifault = fault;
  return false;
}

void build_filter(ScoreWork& wk, int nx, int nj, const int* filter) {
  for (int j = 0; j < nj; ++j) {
    for (int i = 0; i < nx; ++i) wk.f[j * nx + i] = 0.0;
  }
  for (int i = 0; i < nx; ++i) wk.f[(filter[i] - 1) * nx + i] = 1.0;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < nj; ++j) wk.ft[i * nj + j] = wk.f[j * nx + i];
  }
  wk.filter_built = true;
}

bool literal_setup(ScoreWork& wk, int nx, int nj, const int* filter, int& rank) {
  build_filter(wk, nx, nj, filter);

  // G = inverse of F'F: the reciprocal number of complete cells of each observed
  // cell (0 for one that receives none). Its decomposition cannot fail for such
  // a diagonal matrix; should it all the same, nothing after it has a meaning,
  // and the caller reports the fault rather than a fit built on undefined values.
  mmul(wk.g, wk.ft, wk.f, nj, nx, nj);
  int setup_fault = 0;
  ginv(nj, wk.g, rank, setup_fault, wk.svd);
  if (setup_fault != 0) return false;

  // ystar(i) = y(j) / n(j) for j = filter(i).
  mmul(wk.h, wk.f, wk.g, nx, nj, nj);
  mmul(wk.ystar, wk.h, wk.y, nx, nj, 1);
  return true;
}

void literal_fitted(ScoreWork& wk, int nx, int npar) {
  mmul(wk.mu, wk.c, wk.bcur, nx, npar, 1);
  for (int i = 0; i < nx; ++i) wk.mu[i] = std::exp(wk.mu[i]);
}

bool literal_update(ScoreWork& wk, int nx, int nj, int npar, int& rank, int& ifault) {
  // W = diag(mu).
  for (int i = 0; i < nx * nx; ++i) wk.w[i] = 0.0;
  for (int i = 0; i < nx; ++i) wk.w[i * nx + i] = wk.mu[i];

  // G = inverse of F'WF: 1/m(j) for the fitted observed totals m(j) above the
  // relative tolerance, 0 for the others.
  mmul(wk.a, wk.ft, wk.w, nj, nx, nx);
  mmul(wk.g, wk.a, wk.f, nj, nx, nj);
  if (!invert(wk, nj, wk.g, rank, ifault)) return false;

  mmul(wk.h, wk.f, wk.g, nx, nj, nj);
  mmul(wk.q, wk.h, wk.ft, nx, nj, nx);
  mmul(wk.r, wk.q, wk.w, nx, nx, nx);
  mmul(wk.s, wk.r, wk.c, nx, nx, npar);
  for (int i = 0; i < nx; ++i) {
    for (int k = 0; k < npar; ++k) wk.st[i * npar + k] = wk.s[k * nx + i];
  }
  mmul(wk.t, wk.st, wk.w, npar, nx, nx);

  // The information matrix C'WF G F'WF G F'WC, and its generalized inverse.
  literal_information(wk, nx, npar);
  if (!invert(wk, npar, wk.finf, rank, ifault)) return false;

  literal_step(wk, nx, npar);
  return true;
}

void literal_information(ScoreWork& wk, int nx, int npar) {
  mmul(wk.finf, wk.t, wk.s, npar, nx, npar);
}

void literal_step(ScoreWork& wk, int nx, int npar) {
  mmul(wk.t, wk.finf, wk.st, npar, npar, nx);
  mlin(wk.resid, wk.mu, wk.ystar, nx, 1, 1.0, -1.0);
  mmul(wk.bstep, wk.t, wk.resid, npar, nx, 1);
  mlin(wk.bnew, wk.bcur, wk.bstep, npar, 1, 1.0, -1.0);
}

}  // namespace tabfit::fit::scoring
