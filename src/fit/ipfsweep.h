// The IPF sweep of emfit's maximisation step, in two forms that give the same
// bits: the literal sweep, which raises tmarg(k)/cmarg(k) to the power c(i,k)
// for every cell of every column, and the cheap sweep, which raises it once
// for each distinct value of the column and leaves the exact zeros of c out of
// the margins (where that cannot change a bit).
//   One sweep: for k = 1..ncol in order, cmarg(k) = sum over i = 1..nx of
//   c(i,k) * xfit(i) (xfit as already adjusted for columns 1..k-1); if
//   cmarg(k) > 1e-5, every cell with c(i,k) > 1e-5 gets
//   xfit(i) = xfit(i) * (tmarg(k) / cmarg(k)) ** c(i,k).
//   tmarg, cmarg hold one value per column.
#ifndef TABFIT_FIT_IPFSWEEP_H
#define TABFIT_FIT_IPFSWEEP_H

#include <vector>

namespace tabfit::fit {

// What the cheap sweeps need of the prepared c: per column its cells with a
// nonzero value, its cells above 1e-5, their distinct values and each such
// cell's value, each list of all columns one after another. Filled by
// ipf_plan; the cheap sweeps read it and may turn it literal. Its storage
// grows with the design's nonzero values and is kept from one plan to the
// next.
struct IpfPlan {
  int nx = 0;
  int ncol = 0;
  int ld = 0;
  bool literal = false;  // sweep literally: a value of c or of xfit is not finite
  // Cells with c(i,k) not zero, in increasing order, and their values: the
  // terms of cmarg(k), at term_start[k] .. term_start[k+1]-1.
  std::vector<int> term_start;
  std::vector<int> term_cell;
  std::vector<double> term_value;
  // The distinct values above 1e-5 of column k, at distinct_start[k] ..
  // distinct_start[k+1]-1, and the cells that hold them: those of distinct
  // value d at group_cell[group_start[d] .. group_start[d+1]-1].
  std::vector<int> distinct_start;
  std::vector<double> distinct;
  std::vector<int> group_start;
  std::vector<int> group_cell;
  // Scratch of one call: the distinct value of each cell (ipf_plan), the
  // powers of the current column (ipf_sweep_cheap).
  std::vector<int> slot_of;
  std::vector<double> power;
};

// c: nx rows and ncol columns by columns, leading dimension ld.
void ipf_sweep_literal(int nx, int ncol, const double* c, int ld, const double* tmarg,
                       double* cmarg, double* xfit);

// Fills plan for the cheap sweeps of the prepared c. std::bad_alloc when its
// storage cannot be had.
void ipf_plan(IpfPlan& plan, int nx, int ncol, const double* c, int ld);

// One sweep on the c, nx and ncol that plan was made for; xstart holds a copy
// of xfit as it was before the sweep. A sweep that leaves a value that is not
// finite is made again literally from xstart, and the plan is marked literal
// for the sweeps after it.
void ipf_sweep_cheap(IpfPlan& plan, const double* c, const double* tmarg, double* cmarg,
                     const double* xstart, double* xfit);

}  // namespace tabfit::fit

#endif
