// Fisher scoring for the log-linear model mu = exp(C beta) on the complete
// table, with each observed cell the sum of the complete cells the filter sends
// to it. Every matrix of the iteration (the filter matrix F, W = diag(mu), the
// inverse G of F'WF and the products built from them) is formed in full and the
// products are evaluated literally in a fixed order: that evaluation is the
// reference whose rounding the fitted numbers carry.
#include "fit/scorefit.h"

#include <cmath>

#include "fit/ginv.h"
#include "io/record.h"

namespace tabfit::fit {

namespace {

// Largest number of complete cells, observed cells and parameters.
constexpr int kMaxOrder = 100;
constexpr int kMaxMatrix = kMaxOrder * kMaxOrder;

// Working storage of the iteration. Matrices are compact, by columns (leading
// dimension = number of rows).
struct ScoreWork {
  double c[kMaxMatrix];     // nx x npar   the design matrix
  double f[kMaxMatrix];     // nx x nj     filter matrix: f(i, j) = 1 when filter(i) = j
  double ft[kMaxMatrix];    // nj x nx     its transpose
  double w[kMaxMatrix];     // nx x nx     diag(mu)
  double a[kMaxMatrix];     // nj x nx     F'W
  double g[kMaxMatrix];     // nj x nj     F'F, then F'WF; each replaced by its inverse
  double h[kMaxMatrix];     // nx x nj     F G
  double q[kMaxMatrix];     // nx x nx     H F'
  double r[kMaxMatrix];     // nx x nx     Q W
  double s[kMaxMatrix];     // nx x npar   R C
  double st[kMaxMatrix];    // npar x nx   S'
  double t[kMaxMatrix];     // npar x nx   S'W, then (inverse information) S'
  double finf[kMaxMatrix];  // npar x npar information matrix, then its inverse
  double y[kMaxOrder];      // nj    observed counts
  double ystar[kMaxOrder];  // nx    observed counts spread evenly over their complete cells
  double bcur[kMaxOrder];   // npar  current parameters
  double bnew[kMaxOrder];   // npar  updated parameters
  double bstep[kMaxOrder];  // npar  step, subtracted from bcur
  double mu[kMaxOrder];     // nx    C bcur, then exp of it: the fitted complete table
  double resid[kMaxOrder];  // nx    mu - ystar
};

ScoreWork work;

void trace(int nscore, const double* bcur, int npar, const double* mu, int nx) {
  io::Formatted("(a,i3)").lit(" Scoring Iteration ").i(nscore);
  io::Formatted("(10(f7.1,1x))").dbls(bcur, npar);
  io::Formatted("(10(f7.1,1x))").dbls(mu, nx);
  io::blank();
}

}  // namespace

void mmul(double* p, const double* x, const double* y, int m, int k, int n) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      double sum = 0.0;
      for (int l = 0; l < k; ++l) sum = sum + x[l * m + i] * y[j * k + l];
      p[j * m + i] = sum;
    }
  }
}

void mlin(double* z, const double* x, const double* y, int m, int n, double a, double b) {
  const int len = m * n;
  for (int i = 0; i < len; ++i) z[i] = a * x[i] + b * y[i];
}

void scorefit(const double* c, int nx, int npar, const int* filter, int nj, const double* obs,
              double* xfit, double* yfit, double* beta, double* cov, int& rank, double conv,
              int& ifault, int iprint, ScoreResult& result) {
  result = ScoreResult{};
  ScoreWork& wk = work;

  // Sizes beyond the working storage: nothing can be computed.
  if (nx < 0 || nx > kMaxOrder || nj < 0 || nj > kMaxOrder || npar < 0 || npar > kMaxOrder) {
    ifault = 4;
    return;
  }
  // A complete cell sent to no observed cell: refused before anything is touched.
  for (int i = 0; i < nx; ++i) {
    if (filter[i] < 1 || filter[i] > nj) {
      ifault = 1;
      return;
    }
  }

  // Setup.
  for (int k = 0; k < npar; ++k) wk.bcur[k] = beta[k];
  for (int j = 0; j < nj; ++j) {
    wk.y[j] = obs[j];
    yfit[j] = 0.0;
  }
  for (int k = 0; k < npar; ++k) {
    for (int i = 0; i < nx; ++i) wk.c[k * nx + i] = c[k * 100 + i];
  }
  for (int j = 0; j < nj; ++j) {
    for (int i = 0; i < nx; ++i) wk.f[j * nx + i] = 0.0;
  }
  for (int i = 0; i < nx; ++i) wk.f[(filter[i] - 1) * nx + i] = 1.0;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < nj; ++j) wk.ft[i * nj + j] = wk.f[j * nx + i];
  }

  // G = inverse of F'F: the reciprocal number of complete cells of each observed
  // cell (0 for one that receives none). Its decomposition cannot fail for such
  // a diagonal matrix; should it all the same, nothing after it has a meaning,
  // and the fault is reported rather than a fit built on undefined values.
  mmul(wk.g, wk.ft, wk.f, nj, nx, nj);
  int setup_fault = 0;
  ginv(nj, wk.g, rank, setup_fault);
  if (setup_fault != 0) {
    ifault = 4;
    return;
  }
  // ystar(i) = y(j) / n(j) for j = filter(i).
  mmul(wk.h, wk.f, wk.g, nx, nj, nj);
  mmul(wk.ystar, wk.h, wk.y, nx, nj, 1);

  const double threshold = conv / 100.0;
  int nscore = 0;
  bool converged = false;
  for (;;) {
    ++nscore;
    mmul(wk.mu, wk.c, wk.bcur, nx, npar, 1);
    for (int i = 0; i < nx; ++i) wk.mu[i] = std::exp(wk.mu[i]);
    if (iprint >= 1) trace(nscore, wk.bcur, npar, wk.mu, nx);
    if (converged) break;

    // W = diag(mu).
    for (int i = 0; i < nx * nx; ++i) wk.w[i] = 0.0;
    for (int i = 0; i < nx; ++i) wk.w[i * nx + i] = wk.mu[i];

    // G = inverse of F'WF: 1/m(j) for the fitted observed totals m(j) above the
    // relative tolerance, 0 for the others.
    mmul(wk.a, wk.ft, wk.w, nj, nx, nx);
    mmul(wk.g, wk.a, wk.f, nj, nx, nj);
    ginv(nj, wk.g, rank, ifault);

    mmul(wk.h, wk.f, wk.g, nx, nj, nj);
    mmul(wk.q, wk.h, wk.ft, nx, nj, nx);
    mmul(wk.r, wk.q, wk.w, nx, nx, nx);
    mmul(wk.s, wk.r, wk.c, nx, nx, npar);
    for (int i = 0; i < nx; ++i) {
      for (int k = 0; k < npar; ++k) wk.st[i * npar + k] = wk.s[k * nx + i];
    }
    mmul(wk.t, wk.st, wk.w, npar, nx, nx);

    // The information matrix C'WF G F'WF G F'WC, and its generalized inverse.
    mmul(wk.finf, wk.t, wk.s, npar, nx, npar);
    ginv(npar, wk.finf, rank, ifault);

    mmul(wk.t, wk.finf, wk.st, npar, npar, nx);
    mlin(wk.resid, wk.mu, wk.ystar, nx, 1, 1.0, -1.0);
    mmul(wk.bstep, wk.t, wk.resid, npar, nx, 1);
    mlin(wk.bnew, wk.bcur, wk.bstep, npar, 1, 1.0, -1.0);

    // Converged when no parameter moves by more than conv/100; a change that is
    // not a number does not count as exceeding it.
    converged = true;
    for (int k = 0; k < npar; ++k) {
      if (std::fabs(wk.bnew[k] - wk.bcur[k]) > threshold) converged = false;
    }
    // At the last pass allowed the update is not taken: the parameters returned
    // stay those of the fitted table just computed and traced, and of the
    // information matrix inverted at them. Converged or not, a further pass would
    // carry the counter beyond the limit.
    if (nscore >= kMaxScoreIterations) break;
    for (int k = 0; k < npar; ++k) wk.bcur[k] = wk.bnew[k];
  }
  result.nscore = nscore;
  result.converged = converged;

  // The fitted tables, the covariance matrix and the estimates.
  for (int i = 0; i < nx; ++i) {
    xfit[i] = wk.mu[i];
    yfit[filter[i] - 1] = yfit[filter[i] - 1] + wk.mu[i];
  }
  for (int j = 0; j < npar; ++j) {
    for (int i = 0; i < npar; ++i) cov[j * 100 + i] = wk.finf[i * npar + j];
  }
  for (int k = 0; k < npar; ++k) beta[k] = wk.bcur[k];
}

}  // namespace tabfit::fit
