// scorefit: maximum-likelihood fit of mu = exp(C beta) with observed cells the
// sums of complete cells (filter), by Fisher scoring with generalized inverses.
//   c: design matrix (nx rows and npar columns by columns, leading dimension
//   ld, the unaltered copy). beta in: the start; out: the estimates. xfit, yfit
//   out: the fitted tables of the returned beta. cov out: cov(1..npar, 1..npar)
//   (leading dimension ldcov), the transpose of the inverted information
//   matrix of the last iteration; rank its rank.
//   Converged when every |bnew(k) - bcur(k)| <= conv / 100 (NaN counts as not
//   exceeding). At most kMaxScoreIterations passes. work: the caller's storage,
//   with the evaluation to use; on return work.nscore holds the passes made and
//   work.converged whether the criterion ended the iteration.
//   ifault (in and out; a code already set is never cleared):
//     3  an inversion of the iteration failed: the iteration ends at once;
//        beta, xfit and yfit belong to the parameters of that pass, cov holds
//        NaN and rank the rank of the last inversion that succeeded;
//     1  a filter element outside 1..nj: nothing is touched;
//     4  a size beyond the limits (nx, nj outside 0..kMaxCells, npar outside
//        0..kMaxParams, ld below nx, ldcov below npar; the literal evaluation
//        beyond kBaseStorage), or the inversion
//        of F'F in the setup failed: nothing is touched (the setup writes only
//        the working storage and rank); beyond kBaseStorage, also a pass that
//        the structured evaluation cannot make (a value that is not finite
//        among its inputs or results): the iteration ends there, as after 3.
//   std::bad_alloc when the working storage cannot be had: nothing but the
//   working storage is touched.
//   trace (if any): told of each pass with its parameters and fitted table
//   (fit/trace.h); scorefit prints nothing.
#ifndef TABFIT_FIT_SCOREFIT_H
#define TABFIT_FIT_SCOREFIT_H

#include "fit/scorefit_work.h"
#include "fit/trace.h"

namespace tabfit::fit {

constexpr int kMaxScoreIterations = 999;

void scorefit(const double* c, int ld, int nx, int npar, const int* filter, int nj,
              const double* obs, double* xfit, double* yfit, double* beta, double* cov, int ldcov,
              int& rank, double conv, int& ifault, IterationObserver* trace, ScoreWork& work);

// P = X Y for an m x k and a k x n matrix (compact, by columns); each element
// accumulated from 0.0 over the inner index in increasing order. P must not
// share storage with X or Y.
void mmul(double* p, const double* x, const double* y, int m, int k, int n);

// Z = a X + b Y, element by element, for m x n matrices.
void mlin(double* z, const double* x, const double* y, int m, int n, double a, double b);

}  // namespace tabfit::fit

#endif
