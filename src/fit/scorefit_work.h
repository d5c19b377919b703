// The working storage of scorefit, owned by the caller: the matrices of the
// iteration for both evaluations of its products, the decomposition's storage,
// the choice of evaluation and what the last call did.
#ifndef TABFIT_FIT_SCOREFIT_WORK_H
#define TABFIT_FIT_SCOREFIT_WORK_H

#include "core/limits.h"
#include "fit/ginv.h"

namespace tabfit::fit {

// The evaluation of the scoring products. Both give the same bits: the
// literal one forms every matrix in full and multiplies them out; the
// structured one (the program's) adds only the terms that are not exact zeros,
// in the same order, and inverts the diagonal matrices F'F and F'WF directly.
// The literal one is the reference for the tests and the benchmarks.
enum class ScoreEvaluation { structured, literal };

// What the structured evaluation has done (for the tests, which make sure
// each way is taken); scorefit adds to the counts and never clears them.
struct StructuredCounts {
  long calls = 0;                // calls begun
  long literal_calls = 0;        // calls evaluated literally throughout
  long updates = 0;              // passes made by the structured evaluation
  long literal_updates = 0;      // passes handed to the literal evaluation whole
  long literal_fitted = 0;       // fitted tables formed by the literal code
  long literal_information = 0;  // information matrices formed by the literal code
  long literal_step = 0;         // steps formed by the literal code
};

// Largest number of complete cells, observed cells and parameters.
constexpr int kMaxScoreOrder = 100;
static_assert(kMaxScoreOrder == MAXCELL && kMaxScoreOrder == MAXPAR, "scoring holds a job");

// Matrices are compact, by columns (leading dimension = number of rows).
struct ScoreWork {
  static constexpr int kOrder = kMaxScoreOrder;
  static constexpr int kMatrix = kOrder * kOrder;

  ScoreEvaluation evaluation = ScoreEvaluation::structured;  // the caller's choice
  StructuredCounts counts;

  // What the last call did.
  int nscore = 0;          // passes made
  bool converged = false;  // false when the iteration bound or a failed inversion ended it

  // Both evaluations.
  double c[kMatrix];     // nx x npar   the design matrix
  double finf[kMatrix];  // npar x npar information matrix, then its inverse
  double y[kOrder];      // nj    observed counts
  double ystar[kOrder];  // nx    observed counts spread evenly over their complete cells
  double bcur[kOrder];   // npar  current parameters
  double bnew[kOrder];   // npar  updated parameters
  double bstep[kOrder];  // npar  step, subtracted from bcur
  double mu[kOrder];     // nx    C bcur, then exp of it: the fitted complete table
  double resid[kOrder];  // nx    mu - ystar
  double s[kMatrix];     // nx x npar   R C
  double st[kMatrix];    // npar x nx   S'
  double t[kMatrix];     // npar x nx   S'W, then (inverse information) S'
  SvdWork svd;           // the decompositions of the generalized inverses

  // The literal evaluation.
  double f[kMatrix];   // nx x nj     filter matrix: f(i, j) = 1 when filter(i) = j
  double ft[kMatrix];  // nj x nx     its transpose
  double w[kMatrix];   // nx x nx     diag(mu)
  double a[kMatrix];   // nj x nx     F'W
  double g[kMatrix];   // nj x nj     F'F, then F'WF; each replaced by its inverse
  double h[kMatrix];   // nx x nj     F G
  double q[kMatrix];   // nx x nx     H F'
  double r[kMatrix];   // nx x nx     Q W

  // The structured evaluation, which fills s and st only for the literal
  // stages it hands over. Rows of S and columns of (inverse information) S'
  // are the same for all complete cells of one observed cell: they are kept
  // once per observed cell.
  int cell[kOrder];      // nx    observed cell of each complete cell, 0-based
  double gdiag[kOrder];  // nj    diagonal of the inverse of F'F, then of F'WF
  double mtot[kOrder];   // nj    fitted observed totals: the diagonal of F'WF
  double rw[kOrder];     // nx    g(j) mu(i), j the cell of i: R(i', i) for i' in j
  double srow[kMatrix];  // nj x npar   S(i, k) = srow(j, k), j the cell of i
  double tcol[kMatrix];  // npar x nj   ((inverse information) S')(k, i) = tcol(k, j)
  bool filter_built;     // f and ft hold the filter matrix of this call
  bool literal_call;     // the whole call is evaluated literally
};

}  // namespace tabfit::fit

#endif
