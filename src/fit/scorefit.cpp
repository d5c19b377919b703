// Fisher scoring for the log-linear model mu = exp(C beta) on the complete
// table, with each observed cell the sum of the complete cells the filter sends
// to it: the setup, the iteration with its trace and convergence test, and the
// results. The products of each pass are evaluated by scorefit_literal.cpp or
// scorefit_structured.cpp, which give the same bits.
#include "fit/scorefit.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "fit/scorefit_stages.h"
#include "fit/trace.h"

namespace tabfit::fit {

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

void scorefit(const double* c, int ld, int nx, int npar, const int* filter, int nj,
              const double* obs, double* xfit, double* yfit, double* beta, double* cov, int ldcov,
              int& rank, double conv, int& ifault, IterationObserver* trace, ScoreWork& wk) {
  wk.nscore = 0;
  wk.converged = false;

  // Sizes beyond the limits, or beyond the literal evaluation's when it is
  // asked for: nothing can be computed.
  const bool literal = wk.evaluation == ScoreEvaluation::literal;
  if (nx < 0 || nx > kMaxCells || nj < 0 || nj > kMaxCells || npar < 0 || npar > kMaxParams ||
      ld < nx || ldcov < npar ||
      (literal && (nx > kBaseStorage || nj > kBaseStorage || npar > kBaseStorage))) {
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
  hold(wk, nx, nj, npar, filter, c, ld);
  for (int k = 0; k < npar; ++k) wk.bcur[k] = beta[k];
  for (int j = 0; j < nj; ++j) wk.y[j] = obs[j];
  // The filter matrix, the inverse of F'F and ystar. Should that inversion
  // fail, nothing after it has a meaning: the fault is reported rather than a
  // fit built on undefined values.
  const bool ready = literal ? scoring::literal_setup(wk, nx, nj, filter, rank)
                             : scoring::structured_setup(wk, nx, nj, npar, filter, rank);
  if (!ready) {
    ifault = 4;
    return;
  }

  const double threshold = conv / 100.0;
  int nscore = 0;
  bool converged = false;
  bool inverted = true;
  for (;;) {
    ++nscore;
    if (literal) {
      scoring::literal_fitted(wk, nx, npar);
    } else {
      scoring::structured_fitted(wk, nx, npar);
    }
    if (trace != nullptr) trace->score_iteration(TraceShape{nx, nj, npar}, nscore, wk.bcur, wk.mu);
    if (converged) break;

    inverted = literal ? scoring::literal_update(wk, nx, nj, npar, rank, ifault)
                       : scoring::structured_update(wk, nx, nj, npar, filter, rank, ifault);
    // After a failed inversion the pass has no step: the fit ends with the
    // parameters just traced.
    if (!inverted) break;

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
  wk.nscore = nscore;
  wk.converged = converged;

  // The fitted tables, the covariance matrix and the estimates.
  for (int j = 0; j < nj; ++j) yfit[j] = 0.0;
  for (int i = 0; i < nx; ++i) {
    xfit[i] = wk.mu[i];
    yfit[filter[i] - 1] = yfit[filter[i] - 1] + wk.mu[i];
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int j = 0; j < npar; ++j) {
    for (int i = 0; i < npar; ++i) {
      cov[static_cast<std::size_t>(j) * ldcov + i] = inverted ? wk.finf[i * npar + j] : nan;
    }
  }
  for (int k = 0; k < npar; ++k) beta[k] = wk.bcur[k];
}

}  // namespace tabfit::fit
