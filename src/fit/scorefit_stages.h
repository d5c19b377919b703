// Inside scorefit: the two evaluations of the scoring products
// (scorefit_literal.cpp, scorefit_structured.cpp), on the caller's ScoreWork;
// scorefit.cpp runs the iteration on them. The tests and benchmarks call the
// stages one by one.
//
// Both evaluations leave the same bits in ystar (setup), and in mu, bnew,
// finf (the inverted information matrix), rank and ifault (each update).
#ifndef TABFIT_FIT_SCOREFIT_STAGES_H
#define TABFIT_FIT_SCOREFIT_STAGES_H

#include "fit/scorefit_work.h"

namespace tabfit::fit::scoring {

// Literal evaluation.
//   literal_setup: F and F'; G = inverse of F'F (with rank); ystar = F G y.
//   false when that inversion fails.
//   literal_fitted: mu = exp(C bcur).
//   literal_update: one pass through W = diag(mu), the inverse of F'WF (rank),
//   the information matrix and its inverse (rank) into finf, and
//   bnew = bcur - (inverse information) S' (mu - ystar). Returns false, with
//   ifault 3, as soon as an inversion fails: the rest of the pass is not made.
//   Its last stages on their own: literal_information, finf = T S from t = S'W
//   and s; literal_step, bnew from the inverted finf and st = S'.
void build_filter(ScoreWork& wk, int nx, int nj, const int* filter);
bool literal_setup(ScoreWork& wk, int nx, int nj, const int* filter, int& rank);
void literal_fitted(ScoreWork& wk, int nx, int npar);
bool literal_update(ScoreWork& wk, int nx, int nj, int npar, int& rank, int& ifault);
void literal_information(ScoreWork& wk, int nx, int npar);
void literal_step(ScoreWork& wk, int nx, int npar);

// Structured evaluation: the same results. It computes only on finite values:
// a non-finite design value or count makes the whole call literal; a
// non-finite or extreme value among its inputs makes that pass literal; a
// stage whose own results are not all finite is done again by the literal
// code (NaNs carry a sign and a payload that depend on the order of the
// operands, which only the same code reproduces). Counts what it does in
// wk.counts.
bool structured_setup(ScoreWork& wk, int nx, int nj, int npar, const int* filter, int& rank);
void structured_fitted(ScoreWork& wk, int nx, int npar);
bool structured_update(ScoreWork& wk, int nx, int nj, int npar, const int* filter, int& rank,
                       int& ifault);

// ginv of the n x n matrix a with the work's decomposition storage; false,
// with ifault 3, when it fails (ifault is never cleared).
bool invert(ScoreWork& wk, int n, double* a, int& rank, int& ifault);

// The generalized inverse of diag(d(1..n)), as ginv forms it, where that can be
// had without the decomposition: when every d(j) is 0 or a normal value well
// inside the range of doubles (diagonal_ginv_direct). g(j) = 1/d(j) where d(j)
// exceeds eps times the largest d, else 0; returns the rank.
bool diagonal_ginv_direct(int n, const double* d);
int diagonal_ginv(int n, const double* d, double* g);

}  // namespace tabfit::fit::scoring

#endif
