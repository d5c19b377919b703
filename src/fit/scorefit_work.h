// The working storage of scorefit, owned by the caller: the matrices of the
// iteration for both evaluations of its products, the decomposition's storage,
// the choice of evaluation and what the last call did.
#ifndef TABFIT_FIT_SCOREFIT_WORK_H
#define TABFIT_FIT_SCOREFIT_WORK_H

#include <vector>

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

// Matrices are compact, by columns (leading dimension = number of rows). Each
// is a view into the storage that hold() sizes for a call: every matrix for
// a job within kBaseStorage cells and parameters; beyond that only those of
// the structured evaluation (the literal one, with its nx x nx matrices, is
// never taken there), and the design is read where the caller keeps it.
struct ScoreWork {
  ScoreEvaluation evaluation = ScoreEvaluation::structured;  // the caller's choice
  StructuredCounts counts;

  // What the last call did.
  int nscore = 0;          // passes made
  bool converged = false;  // false when the iteration bound or a failed inversion ended it

  // Both evaluations.
  const double* c = nullptr;  // nx x npar   the design matrix
  double* finf = nullptr;     // npar x npar information matrix, then its inverse
  double* y = nullptr;        // nj    observed counts
  double* ystar = nullptr;    // nx    observed counts spread evenly over their complete cells
  double* bcur = nullptr;     // npar  current parameters
  double* bnew = nullptr;     // npar  updated parameters
  double* bstep = nullptr;    // npar  step, subtracted from bcur
  double* mu = nullptr;       // nx    C bcur, then exp of it: the fitted complete table
  double* resid = nullptr;    // nx    mu - ystar
  double* s = nullptr;        // nx x npar   R C
  double* st = nullptr;       // npar x nx   S'
  double* t = nullptr;        // npar x nx   S'W, then (inverse information) S': literal stages
  SvdWork svd;                // the decompositions of the generalized inverses

  // The literal evaluation.
  double* f = nullptr;   // nx x nj     filter matrix: f(i, j) = 1 when filter(i) = j
  double* ft = nullptr;  // nj x nx     its transpose
  double* w = nullptr;   // nx x nx     diag(mu)
  double* a = nullptr;   // nj x nx     F'W
  double* g = nullptr;   // nj x nj     F'F, then F'WF; each replaced by its inverse
  double* h = nullptr;   // nx x nj     F G
  double* q = nullptr;   // nx x nx     H F'
  double* r = nullptr;   // nx x nx     Q W

  // The structured evaluation, which fills s and st only for the literal
  // stages it hands over. Rows of S and columns of (inverse information) S'
  // are the same for all complete cells of one observed cell: they are kept
  // once per observed cell.
  int* cell = nullptr;        // nx    observed cell of each complete cell, 0-based
  double* gdiag = nullptr;    // nj    diagonal of the inverse of F'F, then of F'WF
  double* mtot = nullptr;     // nj    fitted observed totals: the diagonal of F'WF
  double* rw = nullptr;       // nx    g(j) mu(i), j the cell of i: R(i', i) for i' in j
  double* srow = nullptr;     // nj x npar   S(i, k) = srow(j, k), j the cell of i
  double* tcol = nullptr;     // npar x nj   ((inverse information) S')(k, i) = tcol(k, j),
                              //             not kept when one_to_one
  bool one_to_one = false;    // one complete cell to each observed cell
  bool filter_built = false;  // f and ft hold the filter matrix of this call
  bool literal_call = false;  // the whole call is evaluated literally
  // The sizes are beyond the literal evaluation's: where the structured
  // evaluation would hand a stage to it, the pass fails with a matrix
  // algebra problem instead.
  bool beyond_literal = false;

  // The storage of the views: the design's copy, the matrices, the cells.
  std::vector<double> design;
  std::vector<double> store;
  std::vector<int> cells;
};

// The views of wk for a call of these sizes and filter (its values in 1..nj),
// the design c (leading dimension ld) copied where the literal evaluation may
// read it; std::bad_alloc when the storage cannot be had.
void hold(ScoreWork& wk, int nx, int nj, int npar, const int* filter, const double* c, int ld);

// Gives back the storage of the views and of the decompositions, keeping the
// choice of evaluation, the counts and what the last call did; the views are
// null until the next hold().
void release(ScoreWork& wk);

}  // namespace tabfit::fit

#endif
