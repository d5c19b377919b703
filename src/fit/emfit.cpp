#include "fit/emfit.h"

#include <cmath>
#include <cstddef>
#include <new>

#include "core/defaults.h"
#include "fit/ipfsweep.h"
#include "fit/trace.h"

namespace tabfit::fit {

namespace {

// Element (i, k) of c, both 1-based.
double& cel(double* c, int ld, int i, int k) {
  return c[static_cast<std::size_t>(k - 1) * ld + (i - 1)];
}

// The working storage for the sizes (std::bad_alloc when it cannot be had).
void hold(EmWork& w, int nx, int nj, int ncol) {
  w.xtarget.resize(static_cast<std::size_t>(nx));
  w.xold.resize(static_cast<std::size_t>(nx));
  w.yold.resize(static_cast<std::size_t>(nj));
  w.rowsum.resize(static_cast<std::size_t>(nx));
  w.tmarg.resize(static_cast<std::size_t>(ncol));
  w.cmarg.resize(static_cast<std::size_t>(ncol));
}

}  // namespace

void emfit(int& maxem, int nx, int nj, int npar, int npar1, const int* filter, const double* obs,
           double* c, int ld, double conv, EmWork& w, double* xfit, double* yfit, int& ifault,
           IterationObserver* trace) {
  // Sizes beyond the limits are refused, and storage that cannot be had is
  // thrown, before anything is touched.
  if (nx < 0 || nx > kMaxCells || nj < 0 || nj > kMaxCells || npar < 0 || npar > kMaxParams ||
      npar1 < 1 || npar1 > npar + 1 || ld < nx) {
    ifault = 4;
    return;
  }
  hold(w, nx, nj, npar1);

  w.nem = 0;
  w.nsweeps = 0;
  w.ipf_capped = false;
  if (maxem == 0) maxem = 1;

  ifault = 1;
  for (int i = 0; i < nx; ++i) {
    if (filter[i] < 1 || filter[i] > nj) return;
  }
  ifault = 0;
  const TraceShape shape{nx, nj, npar};
  if (trace != nullptr) trace->filter_checked(shape);

  for (int j = 0; j < nj; ++j) w.yold[j] = 0.0;

  // Shift: no element of columns 1..npar negative.
  double cmin = 0.0;
  for (int i = 1; i <= nx; ++i) {
    for (int k = 1; k <= npar; ++k) {
      if (cel(c, ld, i, k) < cmin) cmin = cel(c, ld, i, k);
    }
  }
  if (cmin != 0.0) {
    for (int i = 1; i <= nx; ++i) {
      for (int k = 1; k <= npar; ++k) cel(c, ld, i, k) = cel(c, ld, i, k) - cmin;
    }
  }

  // Scaling: the largest row sum 1. A pass after a division finds it within
  // the tolerance, so two passes at most.
  int nscal = 0;
  for (;;) {
    ++nscal;
    double smax = 0.0;
    for (int i = 1; i <= nx; ++i) {
      double s = 0.0;
      for (int k = 1; k <= npar; ++k) s += cel(c, ld, i, k);
      w.rowsum[i - 1] = s;
      if (s > smax) smax = s;
    }
    if (smax <= kZeroTol) {
      ifault = 2;
      return;
    }
    if (trace != nullptr) trace->scaling_iteration(shape, nscal);
    if (!(std::fabs(smax - 1.0) > kZeroTol)) break;
    for (int i = 1; i <= nx; ++i) {
      for (int k = 1; k <= npar; ++k) cel(c, ld, i, k) = cel(c, ld, i, k) / smax;
    }
  }

  // Spare column: every row sums to 1. Rows whose sum is within 1e-5 of 1
  // count as summing to 1 (the second scaling pass leaves the largest there,
  // not at 1 exactly); only when one row lies further off is the column
  // written, and then for every row, with the sums of the last pass. A second
  // call on the prepared c finds the same sums and writes the same column.
  int ncol = npar;
  bool spare = false;
  for (int i = 0; i < nx; ++i) {
    if (std::fabs(w.rowsum[i] - 1.0) > kZeroTol) spare = true;
  }
  if (spare) {
    ncol = npar1;
    for (int i = 1; i <= nx; ++i) cel(c, ld, i, npar1) = 1.0 - w.rowsum[i - 1];
  }

  const bool cheap = w.sweeps == SweepKind::cheap;
  if (cheap) {
    try {
      ipf_plan(w.plan, nx, ncol, c, ld);
    } catch (const std::bad_alloc&) {
      w.plan.literal = true;  // the literal sweeps need no plan
    }
  }

  // The sweeps of all maximisation steps together are bounded (conv at or
  // below 0 need never be met): a step that reaches the bound ends there, and
  // so does the EM loop, after the E step that makes yfit match the returned
  // xfit. Every step makes at least one sweep, so nem stays within the bound.
  int& nem = w.nem;
  int& nsweeps = w.nsweeps;
  for (;;) {
    ++nem;
    for (int j = 0; j < nj; ++j) yfit[j] = 0.0;
    for (int i = 0; i < nx; ++i) yfit[filter[i] - 1] += xfit[i];

    if (trace != nullptr) trace->em_iteration(shape, nem, xfit);

    // A difference that is NaN does not exceed conv: such a fit ends here.
    bool converged = true;
    for (int j = 0; j < nj; ++j) {
      if (std::fabs(yfit[j] - w.yold[j]) > conv) converged = false;
      w.yold[j] = yfit[j];
    }
    if (converged) return;
    if (nem > maxem) return;
    if (nsweeps >= kMaxIpfSweeps) {  // the step before was cut, or no sweep is left
      w.ipf_capped = true;
      return;
    }

    // E step: the complete table expected from the observed one, each
    // observed count shared out over its complete cells in proportion to
    // their fit. An observed cell whose fitted sum has vanished (at or below
    // 1e-5) has no proportions left to share by: each of its complete cells
    // takes the whole observed count as its target. That keeps the division
    // away from a zero; for a complete table (one complete cell to each
    // observed cell) it is the count itself, which the proportional share
    // would give too, and a count of 0 stays 0.
    for (int i = 0; i < nx; ++i) {
      const int j = filter[i] - 1;
      if (yfit[j] > kZeroTol) {
        w.xtarget[i] = xfit[i] * obs[j] / yfit[j];
      } else {
        w.xtarget[i] = obs[j];
      }
    }
    for (int k = 1; k <= ncol; ++k) {
      double t = 0.0;
      for (int i = 1; i <= nx; ++i) t += cel(c, ld, i, k) * w.xtarget[i - 1];
      w.tmarg[k - 1] = t;
    }

    // M step: IPF sweeps until no cell moves by more than conv.
    int nipf = 0;
    for (;;) {
      ++nipf;
      ++nsweeps;
      for (int i = 0; i < nx; ++i) w.xold[i] = xfit[i];
      if (cheap) {
        ipf_sweep_cheap(w.plan, c, w.tmarg.data(), w.cmarg.data(), w.xold.data(), xfit);
      } else {
        ipf_sweep_literal(nx, ncol, c, ld, w.tmarg.data(), w.cmarg.data(), xfit);
      }
      if (trace != nullptr) trace->ipf_iteration(shape, nipf, xfit);
      bool swept = true;
      for (int i = 0; i < nx; ++i) {
        if (std::fabs(xfit[i] - w.xold[i]) > conv) {
          swept = false;
          break;
        }
      }
      if (swept) break;
      if (nsweeps >= kMaxIpfSweeps) {
        w.ipf_capped = true;
        break;
      }
    }
  }
}

}  // namespace tabfit::fit
