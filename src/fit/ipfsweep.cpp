#include "fit/ipfsweep.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "core/defaults.h"

namespace tabfit::fit {

namespace {

// ratio ** value as std::pow gives it. A value of exactly 1 needs no call:
// the C library's pow returns its base unchanged for an exponent of 1 (a
// test of the platform's pow on a large sample holds the program to that).
inline double power_of(double ratio, double value) {
  return value == 1.0 ? ratio : std::pow(ratio, value);
}

// xfit(i) = xfit(i) * p for the cells of one group.
void scale(double* xfit, const int* cell, int n, double p) {
  for (int u = 0; u < n; ++u) xfit[cell[u]] = xfit[cell[u]] * p;
}

}  // namespace

void ipf_sweep_literal(int nx, int ncol, const double* c, int ld, const double* tmarg,
                       double* cmarg, double* xfit) {
  for (int k = 0; k < ncol; ++k) {
    const double* ck = c + static_cast<std::size_t>(k) * ld;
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

void ipf_plan(IpfPlan& plan, int nx, int ncol, const double* c, int ld) {
  plan.nx = nx;
  plan.ncol = ncol;
  plan.ld = ld;
  plan.literal = false;
  plan.term_start.assign(1, 0);
  plan.term_cell.clear();
  plan.term_value.clear();
  plan.distinct_start.assign(1, 0);
  plan.distinct.clear();
  plan.group_start.clear();
  plan.group_cell.clear();
  plan.slot_of.resize(static_cast<std::size_t>(nx));
  int* slot_of = plan.slot_of.data();  // the distinct value of each cell above 1e-5
  int most = 0;                        // distinct values in one column
  for (int k = 0; k < ncol; ++k) {
    const double* ck = c + static_cast<std::size_t>(k) * ld;
    const std::size_t first = plan.distinct.size();
    int ndistinct = 0;
    for (int i = 0; i < nx; ++i) {
      const double v = ck[i];
      if (!std::isfinite(v)) plan.literal = true;
      if (v != 0.0) {
        plan.term_cell.push_back(i);
        plan.term_value.push_back(v);
      }
      slot_of[i] = -1;
      if (v > kZeroTol) {
        int slot = 0;
        while (slot < ndistinct && plan.distinct[first + slot] != v) ++slot;
        if (slot == ndistinct) {
          plan.distinct.push_back(v);
          ++ndistinct;
        }
        slot_of[i] = slot;
      }
    }
    // The cells of each distinct value in increasing order: counted, then placed.
    const std::size_t base = plan.group_cell.size();
    const std::size_t starts = plan.group_start.size();
    plan.group_start.resize(starts + ndistinct + 1, 0);
    int* start = plan.group_start.data() + starts;
    for (int i = 0; i < nx; ++i) {
      if (slot_of[i] >= 0) ++start[slot_of[i] + 1];
    }
    for (int d = 0; d < ndistinct; ++d) start[d + 1] += start[d];
    plan.group_cell.resize(base + start[ndistinct]);
    std::vector<int> next(start, start + ndistinct);
    for (int i = 0; i < nx; ++i) {
      if (slot_of[i] >= 0) plan.group_cell[base + next[slot_of[i]]++] = i;
    }
    for (int d = 0; d <= ndistinct; ++d) start[d] += static_cast<int>(base);
    plan.term_start.push_back(static_cast<int>(plan.term_cell.size()));
    plan.distinct_start.push_back(static_cast<int>(plan.distinct.size()));
    if (ndistinct > most) most = ndistinct;
  }
  plan.power.resize(static_cast<std::size_t>(most));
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
  const int ld = plan.ld;
  if (plan.literal) {
    ipf_sweep_literal(nx, ncol, c, ld, tmarg, cmarg, xfit);
    return;
  }
  const int* group_start = plan.group_start.data();
  for (int k = 0; k < ncol; ++k) {
    const int* tcell = plan.term_cell.data() + plan.term_start[k];
    const double* tvalue = plan.term_value.data() + plan.term_start[k];
    const int nterm = plan.term_start[k + 1] - plan.term_start[k];
    double cm = 0.0;
    for (int t = 0; t < nterm; ++t) cm += tvalue[t] * xfit[tcell[t]];
    cmarg[k] = cm;
    if (!(cm > kZeroTol)) continue;
    const double ratio = tmarg[k] / cm;

    // The powers first, so that their calls overlap, then the cells.
    // Column k's distinct values, and the start of each one's cells.
    const int first = plan.distinct_start[k];
    const double* value = plan.distinct.data() + first;
    const int* start = group_start + first + k;
    const int* cell = plan.group_cell.data();
    const int nd = plan.distinct_start[k + 1] - first;
    if (nd == 1) {
      scale(xfit, cell + start[0], start[1] - start[0], power_of(ratio, value[0]));
    } else if (nd == 2) {
      const double p0 = power_of(ratio, value[0]);
      const double p1 = power_of(ratio, value[1]);
      scale(xfit, cell + start[0], start[1] - start[0], p0);
      scale(xfit, cell + start[1], start[2] - start[1], p1);
    } else {
      double* power = plan.power.data();
      for (int d = 0; d < nd; ++d) power[d] = power_of(ratio, value[d]);
      for (int d = 0; d < nd; ++d) {
        scale(xfit, cell + start[d], start[d + 1] - start[d], power[d]);
      }
    }
  }
  bool finite = true;
  for (int i = 0; i < nx; ++i) finite = finite && std::isfinite(xfit[i]);
  if (!finite) {
    for (int i = 0; i < nx; ++i) xfit[i] = xstart[i];
    ipf_sweep_literal(nx, ncol, c, ld, tmarg, cmarg, xfit);
    plan.literal = true;
  }
}

}  // namespace tabfit::fit
