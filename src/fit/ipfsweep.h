// The IPF sweep of emfit's maximisation step, in two forms that give the same
// bits: the literal sweep, which raises tmarg(k)/cmarg(k) to the power c(i,k)
// for every cell of every column, and the cheap sweep, which raises it once
// for each distinct value of the column and leaves the exact zeros of c out of
// the margins (where that cannot change a bit).
//   One sweep: for k = 1..ncol in order, cmarg(k) = sum over i = 1..nx of
//   c(i,k) * xfit(i) (xfit as already adjusted for columns 1..k-1); if
//   cmarg(k) > 1e-5, every cell with c(i,k) > 1e-5 gets
//   xfit(i) = xfit(i) * (tmarg(k) / cmarg(k)) ** c(i,k).
//   c is 100 x 101 by columns; tmarg, cmarg hold one value per column.
#ifndef TABFIT_FIT_IPFSWEEP_H
#define TABFIT_FIT_IPFSWEEP_H

#include "core/limits.h"

namespace tabfit::fit {

// What the cheap sweeps need of the prepared c, column k at offset k * LDC:
// per column its cells with a nonzero value, its cells above 1e-5, their
// distinct values and each such cell's value. Filled by ipf_plan; the cheap
// sweeps read it and may turn it literal.
struct IpfPlan {
  int nx;
  int ncol;
  bool literal;  // sweep literally: a value of c or of xfit is not finite
  // Cells with c(i,k) not zero, in increasing order, and their values: the
  // terms of cmarg(k).
  int nterm[NCOLC];
  int term_cell[NCOLC * LDC];
  double term_value[NCOLC * LDC];
  // The distinct values above 1e-5 of column k, and the cells that hold
  // them: those of value d at group_cell[group_start[d] .. group_start[d+1]-1]
  // (each list offset by k * LDC, group_start by k * (LDC + 1)).
  int ndistinct[NCOLC];
  double distinct[NCOLC * LDC];
  int group_start[NCOLC * (LDC + 1)];
  int group_cell[NCOLC * LDC];
  // Scratch of one call: the distinct value of each cell (ipf_plan), the
  // powers of the current column (ipf_sweep_cheap).
  int slot_of[LDC];
  double power[LDC];
};

// nx at most 100 cells, ncol at most 101 columns (the caller's sizes).
void ipf_sweep_literal(int nx, int ncol, const double* c, const double* tmarg, double* cmarg,
                       double* xfit);

// Fills plan for the cheap sweeps of the prepared c (nx <= 100, ncol <= 101).
void ipf_plan(IpfPlan& plan, int nx, int ncol, const double* c);

// One sweep on the c, nx and ncol that plan was made for; xstart holds a copy
// of xfit as it was before the sweep. A sweep that leaves a value that is not
// finite is made again literally from xstart, and the plan is marked literal
// for the sweeps after it.
void ipf_sweep_cheap(IpfPlan& plan, const double* c, const double* tmarg, double* cmarg,
                     const double* xstart, double* xfit);

}  // namespace tabfit::fit

#endif
