// scorefit: maximum-likelihood fit of mu = exp(C beta) with observed cells the
// sums of complete cells (filter), by Fisher scoring with generalized inverses.
//   c: design matrix (100 x 101 by columns, the unaltered copy). beta in: the
//   start; out: the estimates. xfit, yfit out: the fitted tables of the returned
//   beta. cov out: cov(1..npar, 1..npar) (leading dimension 100), the transpose of
//   the inverted information matrix of the last iteration; rank its rank.
//   Converged when every |bnew(k) - bcur(k)| <= conv / 100 (NaN counts as not
//   exceeding). At most kMaxScoreIterations passes; nscore out: the passes made,
//   converged out: false when the limit ended the iteration.
//   ifault: 3 when an inversion fails (never cleared); 1 when a filter element
//   lies outside 1..nj (nothing computed). Prints the trace when iprint >= 1.
//
// The products of an iteration with the filter matrix F, its transpose and
// W = diag(mu) can be evaluated in two ways that give the same bits: the
// literal evaluation forms every matrix in full and multiplies them out; the
// structured one (the default) adds only the terms that are not exact zeros,
// in the same order, and inverts the diagonal matrices F'F and F'WF directly.
// The literal one is the reference for the tests and the benchmarks; the
// program never changes the default.
#ifndef TABFIT_FIT_SCOREFIT_H
#define TABFIT_FIT_SCOREFIT_H

namespace tabfit::fit {

constexpr int kMaxScoreIterations = 999;

struct ScoreResult {
  int nscore = 0;
  bool converged = true;
};

void scorefit(const double* c, int nx, int npar, const int* filter, int nj, const double* obs,
              double* xfit, double* yfit, double* beta, double* cov, int& rank, double conv,
              int& ifault, int iprint, ScoreResult& result);

// The evaluation that scorefit uses from now on.
enum class ScoreEvaluation { structured, literal };
void select_score_evaluation(ScoreEvaluation evaluation);

// P = X Y for an m x k and a k x n matrix (compact, by columns); each element
// accumulated from 0.0 over the inner index in increasing order. P must not
// share storage with X or Y.
void mmul(double* p, const double* x, const double* y, int m, int k, int n);

// Z = a X + b Y, element by element, for m x n matrices.
void mlin(double* z, const double* x, const double* y, int m, int n, double a, double b);

}  // namespace tabfit::fit

#endif
