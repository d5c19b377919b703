// emfit: maximum-likelihood fit of a log-linear model to an observed table
// whose cells are sums of complete-table cells (filter), by EM with iterative
// proportional fitting as the maximisation step.
//   c (nx rows and npar1 columns by columns, leading dimension ld) is shifted
//   so that no element is negative, scaled
//   so that the largest row sum is 1, and given a spare column npar1 that makes
//   every row sum 1; a second call on the altered c changes it no further.
//   xfit in: the starting complete table; out: the fit. yfit out: its sums per
//   observed cell. maxem 0 becomes 1, in the caller's variable too.
//   ifault out:
//     0  success: xfit and yfit hold the fit, c the prepared matrix;
//     1  a filter element outside 1..nj: nothing but maxem changed;
//     2  every row sum of the shifted c at or below 1e-5: c has been shifted;
//     4  a size beyond the limits (nx or nj outside 0..kMaxCells, npar outside
//        0..kMaxParams, npar1 outside 1..npar + 1, ld below nx): nothing at
//        all changed.
//   std::bad_alloc when the working storage cannot be had: nothing but the
//   working storage changed.
//   Tolerance 1e-5 on design values, margins and fitted counts; conv only in
//   the two convergence tests. The IPF sweeps of all maximisation steps of one
//   call together stop at kMaxIpfSweeps: the step that reaches the bound
//   unconverged ends there, and so does the EM loop, after the E step that
//   makes yfit the sums of the returned xfit; work.ipf_capped then says so.
//   trace (if any): told of the filter check, each scaling pass, each EM
//   iteration and each IPF sweep (fit/trace.h); emfit prints nothing.
#ifndef TABFIT_FIT_EMFIT_H
#define TABFIT_FIT_EMFIT_H

#include <vector>

#include "core/limits.h"
#include "fit/ipfsweep.h"
#include "fit/trace.h"

namespace tabfit::fit {

constexpr int kMaxIpfSweeps = 100000;

// The IPF sweep that emfit runs. Both kinds give the same bits; the literal
// one, which raises a ratio to a power for every cell of every column, is the
// reference for tests and benchmarks. The program uses the cheap one.
enum class SweepKind { cheap, literal };

// Working storage of emfit, owned by the caller. One row per role, indexed by
// cell or column, grown to the job's sizes and kept for the next call; sweeps
// is the caller's choice, the rest emfit's own.
struct EmWork {
  SweepKind sweeps = SweepKind::cheap;

  std::vector<double> xtarget;  // complete table expected from the observed table (E step)
  std::vector<double> xold;     // xfit at the start of the current sweep
  std::vector<double> yold;     // yfit of the previous EM iteration
  std::vector<double> rowsum;   // row sums of c over columns 1..npar in the last scaling pass
  std::vector<double> tmarg;    // target margin of each design column
  std::vector<double> cmarg;    // current margin of each design column
  IpfPlan plan;                 // the cheap sweeps' view of the prepared c

  // What the last call did.
  int nem = 0;              // EM iterations begun: the EM blocks of the trace
  int nsweeps = 0;          // IPF sweeps in all maximisation steps
  bool ipf_capped = false;  // the sweep bound ended the fit (or left no sweep for a step)
};

void emfit(int& maxem, int nx, int nj, int npar, int npar1, const int* filter, const double* obs,
           double* c, int ld, double conv, EmWork& work, double* xfit, double* yfit, int& ifault,
           IterationObserver* trace);

}  // namespace tabfit::fit

#endif
