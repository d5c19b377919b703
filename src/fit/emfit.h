// emfit: maximum-likelihood fit of a log-linear model to an observed table
// whose cells are sums of complete-table cells (filter), by EM with iterative
// proportional fitting as the maximisation step.
//   c (100 x 101, by columns) is shifted so that no element is negative, scaled
//   so that the largest row sum is 1, and given a spare column npar1 that makes
//   every row sum 1; a second call on the altered c changes it no further.
//   xfit in: the starting complete table; out: the fit. yfit out: its sums per
//   observed cell. maxem 0 becomes 1, in the caller's variable too.
//   ifault: 0 success, 1 a filter element outside 1..nj (nothing changed),
//   2 every row sum of the shifted c at or below 1e-5.
//   Tolerance 1e-5 on design values, margins and fitted counts; conv only in
//   the two convergence tests. The IPF sweeps of all maximisation steps of one
//   call together stop at kMaxIpfSweeps: the step that reaches the bound
//   unconverged ends there, and so does the EM loop, after the E step that
//   makes yfit the sums of the returned xfit. ipf_capped out: 1 when the bound
//   ended the fit that way (or left no sweep for a further step), else 0.
//   counts, when given, receives the EM iterations begun and the sweeps made.
//   Prints the scaling, EM and (iprint >= 2) IPF trace when iprint >= 1.
#ifndef TABFIT_FIT_EMFIT_H
#define TABFIT_FIT_EMFIT_H

namespace tabfit::fit {

constexpr int kMaxIpfSweeps = 100000;

// Working storage of emfit; one row per role, indexed by cell or column.
struct EmWork {
  double xtarget[100];  // complete table expected from the observed table (E step)
  double xold[100];     // xfit at the start of the current sweep
  double yold[100];     // yfit of the previous EM iteration
  double rowsum[100];   // row sums of c over columns 1..npar in the last scaling pass
  double tmarg[101];    // target margin of each design column
  double cmarg[101];    // current margin of each design column
};

struct EmCounts {
  int nem = 0;      // EM iterations begun: the EM blocks of the trace
  int nsweeps = 0;  // IPF sweeps in all maximisation steps
};

void emfit(int& maxem, int nx, int nj, int npar, int npar1, const int* filter,
           const double* obs, double* c, double conv, EmWork& work, double* xfit,
           double* yfit, int& ifault, int iprint, int& ipf_capped,
           EmCounts* counts = nullptr);

// The IPF sweep that emfit runs from now on. Both kinds give the same bits;
// the literal one, which raises a ratio to a power for every cell of every
// column, is the reference for tests and benchmarks. The program never
// changes the default, the cheap one.
enum class SweepKind { cheap, literal };
void select_sweeps(SweepKind kind);

}  // namespace tabfit::fit

#endif
