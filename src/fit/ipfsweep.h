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

namespace tabfit::fit {

void ipf_sweep_literal(int nx, int ncol, const double* c, const double* tmarg, double* cmarg,
                       double* xfit);

// Notes, for the cheap sweeps that follow, what does not change between
// sweeps of the prepared c: per column its cells with a nonzero value, its
// cells above 1e-5, their distinct values and each such cell's value.
void ipf_plan(int nx, int ncol, const double* c);

// One sweep on the c, nx and ncol of the last ipf_plan; xstart holds a copy
// of xfit as it was before the sweep.
void ipf_sweep_cheap(const double* c, const double* tmarg, double* cmarg, const double* xstart,
                     double* xfit);

}  // namespace tabfit::fit

#endif
