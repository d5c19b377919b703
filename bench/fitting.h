// The stages of the fit of a benchmark problem, as the job driver runs them:
// EM/IPF from a fitted table of ones, the starting values from its logarithms,
// and Fisher scoring; and the scoring working storage made ready for single
// iterations.
#ifndef TABFIT_BENCH_FITTING_H
#define TABFIT_BENCH_FITTING_H

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fit/emfit.h"
#include "fit/scorefit.h"
#include "fit/scorefit_stages.h"
#include "fit/scorefit_work.h"
#include "fit/startpar.h"
#include "fit/workspace.h"
#include "problems.h"

namespace tabfit::bench {

constexpr double kConv = static_cast<double>(0.001f);  // the default criterion

// Everything a fit writes.
struct FitState {
  double c[kLd * kCols];
  double ccopy[kLd * kCols];
  double xfit[100];
  double yfit[100];
  double beta[100];
  double cov[100 * 100];
  int rank = 0;
  int ifault = 0;
  fit::FitWork work;  // the evaluation of the scoring products is work.score's
};

// EM/IPF (one EM iteration, the default) on a fresh copy of the design.
inline void em_stage(const Problem& p, FitState& f) {
  std::memcpy(f.c, p.c, sizeof f.c);
  for (int i = 0; i < p.nx; ++i) f.xfit[i] = 1.0;
  int maxem = 0;
  f.ifault = 0;
  fit::emfit(maxem, p.nx, p.nj, p.npar, p.npar + 1, p.filter, p.obs, f.c, kLd, kConv, f.work.em,
             f.xfit, f.yfit, f.ifault, nullptr);
}

// Starting values from the EM fit.
inline void start_stage(const Problem& p, FitState& f) {
  std::memcpy(f.ccopy, p.c, sizeof f.ccopy);
  for (int i = 0; i < p.nx; ++i) f.beta[i] = std::log(f.xfit[i]);
  fit::startpar(f.ccopy, kLd, p.nx, p.npar, f.beta, f.ifault, f.work.givens);
}

// Returns the scoring passes made.
inline int score_stage(const Problem& p, FitState& f) {
  fit::scorefit(f.ccopy, kLd, p.nx, p.npar, p.filter, p.nj, p.obs, f.xfit, f.yfit, f.beta, f.cov,
                100, f.rank, kConv, f.ifault, nullptr, f.work.score);
  return f.work.score.nscore;
}

inline void whole_fit(const Problem& p, FitState& f) {
  em_stage(p, f);
  start_stage(p, f);
  score_stage(p, f);
}

// The scoring storage as scorefit leaves it before its first update, at the
// starting values in beta: one update after another then repeats the same
// iteration.
inline void ready_iteration(fit::ScoreWork& wk, const Problem& p, const double* beta,
                            bool literal) {
  if (!fit::hold(wk, p.nx, p.nj, p.npar, p.filter, p.c, kLd)) std::abort();
  for (int k = 0; k < p.npar; ++k) wk.bcur[k] = beta[k];
  for (int j = 0; j < p.nj; ++j) wk.y[j] = p.obs[j];
  int rank = 0;
  if (literal) {
    fit::scoring::literal_setup(wk, p.nx, p.nj, p.filter, rank);
    fit::scoring::literal_fitted(wk, p.nx, p.npar);
  } else {
    fit::scoring::structured_setup(wk, p.nx, p.nj, p.npar, p.filter, rank);
    fit::scoring::structured_fitted(wk, p.nx, p.npar);
  }
}

inline void one_iteration(fit::ScoreWork& wk, const Problem& p, bool literal, int& rank,
                          int& ifault) {
  if (literal) {
    fit::scoring::literal_update(wk, p.nx, p.nj, p.npar, rank, ifault);
  } else {
    fit::scoring::structured_update(wk, p.nx, p.nj, p.npar, p.filter, rank, ifault);
  }
}

}  // namespace tabfit::bench

#endif
