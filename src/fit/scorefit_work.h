// Inside scorefit: the working storage of the iteration and its two
// evaluations of the scoring products (scorefit_literal.cpp,
// scorefit_structured.cpp); scorefit.cpp runs the iteration on them.
//
// Both evaluations leave the same bits in ystar (setup), and in mu, bnew,
// finf (the inverted information matrix), rank and ifault (each update).
#ifndef TABFIT_FIT_SCOREFIT_WORK_H
#define TABFIT_FIT_SCOREFIT_WORK_H

namespace tabfit::fit::scoring {

// Largest number of complete cells, observed cells and parameters.
constexpr int kMaxOrder = 100;
constexpr int kMaxMatrix = kMaxOrder * kMaxOrder;

// Matrices are compact, by columns (leading dimension = number of rows).
struct Work {
  // Both evaluations.
  double c[kMaxMatrix];     // nx x npar   the design matrix
  double finf[kMaxMatrix];  // npar x npar information matrix, then its inverse
  double y[kMaxOrder];      // nj    observed counts
  double ystar[kMaxOrder];  // nx    observed counts spread evenly over their complete cells
  double bcur[kMaxOrder];   // npar  current parameters
  double bnew[kMaxOrder];   // npar  updated parameters
  double bstep[kMaxOrder];  // npar  step, subtracted from bcur
  double mu[kMaxOrder];     // nx    C bcur, then exp of it: the fitted complete table
  double resid[kMaxOrder];  // nx    mu - ystar
  double s[kMaxMatrix];     // nx x npar   R C
  double st[kMaxMatrix];    // npar x nx   S'
  double t[kMaxMatrix];     // npar x nx   S'W, then (inverse information) S'

  // The literal evaluation.
  double f[kMaxMatrix];   // nx x nj     filter matrix: f(i, j) = 1 when filter(i) = j
  double ft[kMaxMatrix];  // nj x nx     its transpose
  double w[kMaxMatrix];   // nx x nx     diag(mu)
  double a[kMaxMatrix];   // nj x nx     F'W
  double g[kMaxMatrix];   // nj x nj     F'F, then F'WF; each replaced by its inverse
  double h[kMaxMatrix];   // nx x nj     F G
  double q[kMaxMatrix];   // nx x nx     H F'
  double r[kMaxMatrix];   // nx x nx     Q W

  // The structured evaluation, which fills s and st only for the literal
  // stages it hands over. Rows of S and columns of (inverse information) S'
  // are the same for all complete cells of one observed cell: they are kept
  // once per observed cell.
  int cell[kMaxOrder];         // nx    observed cell of each complete cell, 0-based
  double gdiag[kMaxOrder];     // nj    diagonal of the inverse of F'F, then of F'WF
  double mtot[kMaxOrder];      // nj    fitted observed totals: the diagonal of F'WF
  double rw[kMaxOrder];        // nx    g(j) mu(i), j the cell of i: R(i', i) for i' in j
  double srow[kMaxMatrix];     // nj x npar   S(i, k) = srow(j, k), j the cell of i
  double tcol[kMaxMatrix];     // npar x nj   ((inverse information) S')(k, i) = tcol(k, j)
  bool filter_built;           // f and ft hold the filter matrix of this call
  bool literal_call;           // the whole call is evaluated literally
};

extern Work work;

// Literal evaluation.
//   literal_setup: F and F'; G = inverse of F'F (with rank); ystar = F G y.
//   false when that inversion fails.
//   literal_fitted: mu = exp(C bcur).
//   literal_update: one pass through W = diag(mu), the inverse of F'WF (rank,
//   ifault), the information matrix and its inverse (rank, ifault) into finf,
//   and bnew = bcur - (inverse information) S' (mu - ystar). Its last stages
//   on their own: literal_information, finf = T S from t = S'W and s;
//   literal_step, bnew from the inverted finf and st = S'.
void build_filter(Work& wk, int nx, int nj, const int* filter);
bool literal_setup(Work& wk, int nx, int nj, const int* filter, int& rank);
void literal_fitted(Work& wk, int nx, int npar);
void literal_update(Work& wk, int nx, int nj, int npar, int& rank, int& ifault);
void literal_information(Work& wk, int nx, int npar);
void literal_step(Work& wk, int nx, int npar);

// Structured evaluation: the same results. It computes only on finite values:
// a non-finite design value or count makes the whole call literal; a
// non-finite or extreme value among its inputs makes that pass literal; a
// stage whose own results are not all finite is done again by the literal
// code (NaNs carry a sign and a payload that depend on the order of the
// operands, which only the same code reproduces).
bool structured_setup(Work& wk, int nx, int nj, int npar, const int* filter, int& rank);
void structured_fitted(Work& wk, int nx, int npar);
void structured_update(Work& wk, int nx, int nj, int npar, const int* filter, int& rank,
                       int& ifault);

// The generalized inverse of diag(d(1..n)), as ginv forms it, where that can be
// had without the decomposition: when every d(j) is 0 or a normal value well
// inside the range of doubles (diagonal_ginv_direct). g(j) = 1/d(j) where d(j)
// exceeds eps times the largest d, else 0; returns the rank.
bool diagonal_ginv_direct(int n, const double* d);
int diagonal_ginv(int n, const double* d, double* g);

// What the structured evaluation has done since the counts were last cleared
// (for the tests, which make sure each way is taken).
struct StructuredCounts {
  long calls = 0;                // calls begun
  long literal_calls = 0;        // calls evaluated literally throughout
  long updates = 0;              // passes made by the structured evaluation
  long literal_updates = 0;      // passes handed to the literal evaluation whole
  long literal_fitted = 0;       // fitted tables formed by the literal code
  long literal_information = 0;  // information matrices formed by the literal code
  long literal_step = 0;         // steps formed by the literal code
};
StructuredCounts& structured_counts();

}  // namespace tabfit::fit::scoring

#endif
