#include "fit/ipfsweep.h"

#include <cmath>

#include "core/defaults.h"

namespace tabfit::fit {

namespace {

constexpr int kLd = LDC;  // leading dimension of c

// xfit(i) = xfit(i) * p for the cells of one group.
void scale(double* xfit, const int* cell, int n, double p) {
  for (int u = 0; u < n; ++u) xfit[cell[u]] = xfit[cell[u]] * p;
}

}  // namespace

void ipf_sweep_literal(int nx, int ncol, const double* c, const double* tmarg, double* cmarg,
                       double* xfit) {
  for (int k = 0; k < ncol; ++k) {
    const double* ck = c + k * kLd;
    double cm = 0.0;
    for (int i = 0; i < nx; ++i) cm += ck[i] * xfit[i];
    cmarg[k] = cm;
    if (!(cm > kZeroTol)) continue;
    const double ratio = tmarg[k] / cm;
    for (int i = 0; i < nx; ++i) {
      if (ck[i] > kZeroTol) xfit[i] = xfit[i] * std::pow(ratio, ck[i]);
    }
  }
}

void ipf_plan(IpfPlan& plan, int nx, int ncol, const double* c) {
  plan.nx = nx;
  plan.ncol = ncol;
  plan.literal = false;
  int* slot_of = plan.slot_of;  // the distinct value of each cell above 1e-5
  for (int k = 0; k < ncol; ++k) {
    const double* ck = c + k * kLd;
    const int base = k * kLd;
    double* distinct = plan.distinct + base;
    int nterm = 0, ndistinct = 0;
    for (int i = 0; i < nx; ++i) {
      const double v = ck[i];
      if (!std::isfinite(v)) plan.literal = true;
      if (v != 0.0) {
        plan.term_cell[base + nterm] = i;
        plan.term_value[base + nterm] = v;
        ++nterm;
      }
      slot_of[i] = -1;
      if (v > kZeroTol) {
        int slot = 0;
        while (slot < ndistinct && distinct[slot] != v) ++slot;
        if (slot == ndistinct) distinct[ndistinct++] = v;
        slot_of[i] = slot;
      }
    }
    int* start = plan.group_start + k * (kLd + 1);
    int* cell = plan.group_cell + base;
    int n = 0;
    for (int d = 0; d < ndistinct; ++d) {
      start[d] = n;
      for (int i = 0; i < nx; ++i) {
        if (slot_of[i] == d) cell[n++] = i;
      }
    }
    start[ndistinct] = n;
    plan.nterm[k] = nterm;
    plan.ndistinct[k] = ndistinct;
  }
}

// The same values as the literal sweep, bit for bit:
// - A term c(i,k) * xfit(i) with c(i,k) = +0.0 or -0.0 and xfit(i) finite is
//   +0.0 or -0.0, and adding a zero leaves a sum unchanged unless the sum is
//   -0.0. A sum that starts at +0.0 never becomes -0.0 (in rounding to
//   nearest only -0.0 + -0.0 gives -0.0), so such terms can be left out while
//   every xfit is finite.
// - std::pow on the same two arguments gives the same bits, so one call per
//   distinct value of the column serves every cell that holds that value; the
//   cells of a column are adjusted independently of each other.
// An xfit that is infinite or NaN stays so (it is only ever multiplied), so
// when every xfit is finite after the sweep it was finite throughout;
// otherwise the sweep is made again literally from xstart, and so are the
// later sweeps on this plan.
void ipf_sweep_cheap(IpfPlan& plan, const double* c, const double* tmarg, double* cmarg,
                     const double* xstart, double* xfit) {
  const int nx = plan.nx;
  const int ncol = plan.ncol;
  if (plan.literal) {
    ipf_sweep_literal(nx, ncol, c, tmarg, cmarg, xfit);
    return;
  }
  for (int k = 0; k < ncol; ++k) {
    const int base = k * kLd;
    const int* tcell = plan.term_cell + base;
    const double* tvalue = plan.term_value + base;
    const int nterm = plan.nterm[k];
    double cm = 0.0;
    for (int t = 0; t < nterm; ++t) cm += tvalue[t] * xfit[tcell[t]];
    cmarg[k] = cm;
    if (!(cm > kZeroTol)) continue;
    const double ratio = tmarg[k] / cm;

    // The powers first, so that their calls overlap, then the cells.
    const double* value = plan.distinct + base;
    const int* start = plan.group_start + k * (kLd + 1);
    const int* cell = plan.group_cell + base;
    const int nd = plan.ndistinct[k];
    if (nd == 1) {
      scale(xfit, cell, start[1], std::pow(ratio, value[0]));
    } else if (nd == 2) {
      const double p0 = std::pow(ratio, value[0]);
      const double p1 = std::pow(ratio, value[1]);
      scale(xfit, cell, start[1], p0);
      scale(xfit, cell + start[1], start[2] - start[1], p1);
    } else {
      double* power = plan.power;
      for (int d = 0; d < nd; ++d) power[d] = std::pow(ratio, value[d]);
      for (int d = 0; d < nd; ++d) {
        scale(xfit, cell + start[d], start[d + 1] - start[d], power[d]);
      }
    }
  }
  bool finite = true;
  for (int i = 0; i < nx; ++i) finite = finite && std::isfinite(xfit[i]);
  if (!finite) {
    for (int i = 0; i < nx; ++i) xfit[i] = xstart[i];
    ipf_sweep_literal(nx, ncol, c, tmarg, cmarg, xfit);
    plan.literal = true;
  }
}

}  // namespace tabfit::fit
