#include "fit/emfit.h"

#include <cmath>

#include "fit/ipfsweep.h"
#include "io/record.h"

namespace tabfit::fit {

namespace {

constexpr int kLd = 100;       // leading dimension of c
constexpr int kCells = 100;    // complete and observed cells
constexpr int kParams = 100;   // design columns
constexpr int kColumns = 101;  // design columns and the spare column
constexpr double kTol = 1e-5;  // design values, margins and fitted counts at or below are zero

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Element (i, k) of c, both 1-based.
double& cel(double* c, int i, int k) { return c[(k - 1) * kLd + (i - 1)]; }

void trace_table(const double* xfit, int nx) {
  io::Formatted("(10(f7.1,1x))").dbls(xfit, nx);
}

SweepKind sweep_kind = SweepKind::cheap;

}  // namespace

void emfit(int& maxem, int nx_in, int nj_in, int npar_in, int npar1_in, const int* filter,
           const double* obs, double* c, double conv, EmWork& w, double* xfit, double* yfit,
           int& ifault, int iprint, int& ipf_capped, EmCounts* counts) {
  // Sizes beyond the storage are cut to it, so that nothing is read or written
  // outside the arrays.
  const int nx = clamp(nx_in, 0, kCells);
  const int nj = clamp(nj_in, 0, kCells);
  const int npar = clamp(npar_in, 0, kParams);
  const int npar1 = clamp(npar1_in, 1, kColumns);

  ipf_capped = 0;
  if (counts != nullptr) *counts = EmCounts{};
  if (maxem == 0) maxem = 1;

  ifault = 1;
  for (int i = 0; i < nx; ++i) {
    if (filter[i] < 1 || filter[i] > nj) return;
  }
  ifault = 0;
  if (iprint >= 1) io::List().lit(" No values out of bound in ji array ");

  for (int j = 0; j < nj; ++j) w.yold[j] = 0.0;

  // Shift: no element of columns 1..npar negative.
  double cmin = 0.0;
  for (int i = 1; i <= nx; ++i) {
    for (int k = 1; k <= npar; ++k) {
      if (cel(c, i, k) < cmin) cmin = cel(c, i, k);
    }
  }
  if (cmin != 0.0) {
    for (int i = 1; i <= nx; ++i) {
      for (int k = 1; k <= npar; ++k) cel(c, i, k) = cel(c, i, k) - cmin;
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
      for (int k = 1; k <= npar; ++k) s += cel(c, i, k);
      w.rowsum[i - 1] = s;
      if (s > smax) smax = s;
    }
    if (smax <= kTol) {
      ifault = 2;
      return;
    }
    if (iprint >= 1) io::List().lit(" Scaling iteration ").i(nscal);
    if (!(std::fabs(smax - 1.0) > kTol)) break;
    for (int i = 1; i <= nx; ++i) {
      for (int k = 1; k <= npar; ++k) cel(c, i, k) = cel(c, i, k) / smax;
    }
  }

  // Spare column: every row sums to 1.
  int ncol = npar;
  bool spare = false;
  for (int i = 0; i < nx; ++i) {
    if (std::fabs(w.rowsum[i] - 1.0) > kTol) spare = true;
  }
  if (spare) {
    ncol = npar1;
    for (int i = 1; i <= nx; ++i) cel(c, i, npar1) = 1.0 - w.rowsum[i - 1];
  }

  const bool cheap = sweep_kind == SweepKind::cheap;
  if (cheap) ipf_plan(nx, ncol, c);

  // The sweeps of all maximisation steps together are bounded (conv at or
  // below 0 need never be met): a step that reaches the bound ends there, and
  // so does the EM loop, after the E step that makes yfit match the returned
  // xfit. Every step makes at least one sweep, so nem stays within the bound.
  int nem = 0;
  int nsweeps = 0;
  for (;;) {
    ++nem;
    if (counts != nullptr) counts->nem = nem;
    for (int j = 0; j < nj; ++j) yfit[j] = 0.0;
    for (int i = 0; i < nx; ++i) yfit[filter[i] - 1] += xfit[i];

    if (iprint >= 1) {
      io::Formatted("(a,i3)").lit(" EM  Iteration ").i(nem);
      trace_table(xfit, nx);
      io::blank();
    }

    // A difference that is NaN does not exceed conv: such a fit ends here.
    bool converged = true;
    for (int j = 0; j < nj; ++j) {
      if (std::fabs(yfit[j] - w.yold[j]) > conv) converged = false;
      w.yold[j] = yfit[j];
    }
    if (converged) return;
    if (nem > maxem) return;
    if (nsweeps >= kMaxIpfSweeps) {  // the step before was cut, or no sweep is left
      ipf_capped = 1;
      return;
    }

    // E step: the complete table expected from the observed one.
    for (int i = 0; i < nx; ++i) {
      const int j = filter[i] - 1;
      if (yfit[j] > kTol) {
        w.xtarget[i] = xfit[i] * obs[j] / yfit[j];
      } else {
        w.xtarget[i] = obs[j];
      }
    }
    for (int k = 1; k <= ncol; ++k) {
      double t = 0.0;
      for (int i = 1; i <= nx; ++i) t += cel(c, i, k) * w.xtarget[i - 1];
      w.tmarg[k - 1] = t;
    }

    // M step: IPF sweeps until no cell moves by more than conv.
    int nipf = 0;
    for (;;) {
      ++nipf;
      ++nsweeps;
      if (counts != nullptr) counts->nsweeps = nsweeps;
      for (int i = 0; i < nx; ++i) w.xold[i] = xfit[i];
      if (cheap) {
        ipf_sweep_cheap(c, w.tmarg, w.cmarg, w.xold, xfit);
      } else {
        ipf_sweep_literal(nx, ncol, c, w.tmarg, w.cmarg, xfit);
      }
      if (iprint >= 2) {
        io::Formatted("(a,i3)").lit(" IPF Iteration ").i(nipf);
        trace_table(xfit, nx);
        io::blank();
        io::List().lit("-----------------------");
      }
      bool swept = true;
      for (int i = 0; i < nx; ++i) {
        if (std::fabs(xfit[i] - w.xold[i]) > conv) {
          swept = false;
          break;
        }
      }
      if (swept) break;
      if (nsweeps >= kMaxIpfSweeps) {
        ipf_capped = 1;
        break;
      }
    }
  }
}

void select_sweeps(SweepKind kind) { sweep_kind = kind; }

}  // namespace tabfit::fit
