// The structured evaluation of the scoring products. F is a 0/1 matrix with
// one 1 in each row, W = diag(mu) and the inverses of F'F and F'WF are
// diagonal, so most terms of the literal products are exact zeros. Here only
// the other terms are added, each rounded as the literal product rounds it and
// in the same order of accumulation, so every value kept is the literal one:
//   - a sum that starts from 0.0 never becomes -0.0 (in round-to-nearest x + y
//     is -0.0 only when both are -0.0), and adding +-0.0 to it changes nothing;
//     a lone product is therefore stored as 0.0 + x, which turns -0.0 into the
//     +0.0 that the literal sum gives;
//   - a left-out term is an exact zero times a finite value only where every
//     factor it would meet is finite (0 * inf and 0 * NaN are NaN), and a NaN's
//     sign and payload depend on the order in which the compiled code takes
//     the operands. So this evaluation works on finite values only: a
//     non-finite design value or count makes the whole call literal, a
//     non-finite or extreme mu, fitted total or S makes the pass literal, and a
//     later stage whose results are not all finite (an overflow) is done again
//     by the literal code from the same, bit-identical, inputs;
//   - the inverse of a diagonal matrix is formed directly only where the
//     decomposition gives those same bits: every diagonal element 0 or a normal
//     value between 2^-1000 and 2^1000 (the identity test compares it with ginv
//     bit for bit).
// Rows of S and columns of (inverse information) S' depend only on the
// observed cell; each is computed once per observed cell, by the same
// operations as for every complete cell of that observed cell.
#include <cmath>

#include "fit/epsilon.h"
#include "fit/ginv.h"
#include "fit/lanes.h"
#include "fit/scorefit.h"
#include "fit/scorefit_stages.h"

namespace tabfit::fit::scoring {

namespace {

// Diagonal elements that the decomposition turns into exactly 1/d: normal
// values far from overflow and underflow, whose reciprocals and norms are
// formed without loss.
constexpr double kDirectLow = 0x1p-1000;
constexpr double kDirectHigh = 0x1p1000;

bool all_finite(const double* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

// The pass handed to the literal evaluation, which needs the filter matrix.
bool literal_pass(ScoreWork& wk, int nx, int nj, int npar, const int* filter, int& rank,
                  int& ifault) {
  if (wk.beyond_literal) {
    ifault = 4;
    return false;
  }
  ++wk.counts.literal_updates;
  if (!wk.filter_built) build_filter(wk, nx, nj, filter);
  return literal_update(wk, nx, nj, npar, rank, ifault);
}

// S in full (nx x npar) and S' (npar x nx), for the literal stages.
void full_s(ScoreWork& wk, int nx, int nj, int npar) {
  for (int k = 0; k < npar; ++k) {
    const double* scol = wk.srow + k * nj;
    for (int i = 0; i < nx; ++i) wk.s[k * nx + i] = scol[wk.cell[i]];
  }
}

void full_st(ScoreWork& wk, int nx, int nj, int npar) {
  for (int i = 0; i < nx; ++i) {
    const int j = wk.cell[i];
    for (int k = 0; k < npar; ++k) wk.st[i * npar + k] = wk.srow[k * nj + j];
  }
}

// Row i of T = S'W: T(k, i) = S(i, k) mu(i), a product of finite values (it
// may overflow, never give a NaN).
void t_row(const ScoreWork& wk, int nj, int npar, int i, double* __restrict out) {
  const double m = wk.mu[i];
  const int j = wk.cell[i];  // S's row by index: with no parameters S has no storage
  for (int k = 0; k < npar; ++k) out[k] = 0.0 + wk.srow[k * nj + j] * m;
}

// Whether every element of T is finite, without keeping T.
bool t_finite(ScoreWork& wk, int nx, int nj, int npar) {
  for (int i = 0; i < nx; ++i) {
    t_row(wk, nj, npar, i, wk.bstep);
    if (!all_finite(wk.bstep, npar)) return false;
  }
  return true;
}

// finf = T S, each element summed over the complete cells in increasing
// order; T and S finite, so a zero of S leaves out a zero term. Row i of T is
// formed once and added to every column of finf that S(i, .) does not zero.
void information(ScoreWork& wk, int nx, int nj, int npar) {
  for (int q = 0; q < npar * npar; ++q) wk.finf[q] = 0.0;
  double* trow = wk.bstep;  // scratch: the step is formed after the information
  for (int i = 0; i < nx; ++i) {
    t_row(wk, nj, npar, i, trow);
    const int j = wk.cell[i];
    for (int kp = 0; kp < npar; ++kp) {
      const double s = wk.srow[kp * nj + j];
      if (s == 0.0) continue;
      lanes::add_scaled(npar, s, trow, wk.finf + kp * npar);
    }
  }
}

// T in full (npar x nx), for the literal stages.
void full_t(ScoreWork& wk, int nx, int nj, int npar) {
  for (int i = 0; i < nx; ++i) t_row(wk, nj, npar, i, wk.t + i * npar);
}

// Column j of (inverse information) S' into out, summed over the parameters
// in increasing order; a zero of S leaves out a zero term.
void t_column(const ScoreWork& wk, int nj, int npar, int j, double* __restrict out) {
  for (int k = 0; k < npar; ++k) out[k] = 0.0;
  for (int l = 0; l < npar; ++l) {
    const double s = wk.srow[l * nj + j];
    if (s == 0.0) continue;
    lanes::add_scaled(npar, s, wk.finf + l * npar, out);
  }
}

// bnew = bcur - ((inverse information) S') (mu - ystar), the inverse finite.
// One column per observed cell, kept for its complete cells; with one
// complete cell to each observed cell, each is formed where it is used.
void step(ScoreWork& wk, int nx, int nj, int npar) {
  if (!wk.one_to_one) {
    for (int j = 0; j < nj; ++j) t_column(wk, nj, npar, j, wk.tcol + j * npar);
  }
  // bstep over the complete cells in increasing order.
  mlin(wk.resid, wk.mu, wk.ystar, nx, 1, 1.0, -1.0);
  for (int k = 0; k < npar; ++k) wk.bstep[k] = 0.0;
  for (int i = 0; i < nx; ++i) {
    const double* col = wk.bnew;  // scratch until bnew is formed
    if (wk.one_to_one) {
      t_column(wk, nj, npar, wk.cell[i], wk.bnew);
    } else {
      col = wk.tcol + wk.cell[i] * npar;
    }
    lanes::add_scaled(npar, wk.resid[i], col, wk.bstep);
  }
  mlin(wk.bnew, wk.bcur, wk.bstep, npar, 1, 1.0, -1.0);
}

}  // namespace

bool diagonal_ginv_direct(int n, const double* d) {
  for (int j = 0; j < n; ++j) {
    const double v = d[j];
    if (!(v == 0.0 || (v >= kDirectLow && v <= kDirectHigh))) return false;
  }
  return true;
}

int diagonal_ginv(int n, const double* d, double* g) {
  if (n <= 0) return 0;
  // The singular values are the diagonal elements; the tolerance is eps times
  // the largest, and the test strict, as in ginv.
  double dmax = d[0];
  for (int j = 1; j < n; ++j) {
    if (d[j] > dmax) dmax = d[j];
  }
  const double tol = machine_epsilon() * dmax;
  int rank = 0;
  for (int j = 0; j < n; ++j) {
    if (d[j] > tol) {
      g[j] = 1.0 / d[j];
      ++rank;
    } else {
      g[j] = 0.0;
    }
  }
  return rank;
}

bool structured_setup(ScoreWork& wk, int nx, int nj, int npar, const int* filter, int& rank) {
  ++wk.counts.calls;
  wk.filter_built = false;
  wk.literal_call = !all_finite(wk.y, nj);
  for (int k = 0; k < npar && !wk.literal_call; ++k) {
    wk.literal_call = !all_finite(wk.c + k * nx, nx);
  }
  for (int i = 0; i < nx; ++i) wk.cell[i] = filter[i] - 1;

  // F'F: the number of complete cells of each observed cell.
  for (int j = 0; j < nj; ++j) wk.mtot[j] = 0.0;
  for (int i = 0; i < nx; ++i) wk.mtot[wk.cell[i]] = wk.mtot[wk.cell[i]] + 1.0;
  if (wk.beyond_literal && wk.literal_call) return false;
  if (wk.literal_call || (!wk.beyond_literal && !diagonal_ginv_direct(nj, wk.mtot))) {
    wk.literal_call = true;
    ++wk.counts.literal_calls;
    return literal_setup(wk, nx, nj, filter, rank);
  }
  rank = diagonal_ginv(nj, wk.mtot, wk.gdiag);
  // ystar(i) = y(j) / n(j) for j = filter(i).
  for (int i = 0; i < nx; ++i) {
    const int j = wk.cell[i];
    wk.ystar[i] = 0.0 + wk.gdiag[j] * wk.y[j];
  }
  return true;
}

void structured_fitted(ScoreWork& wk, int nx, int npar) {
  // Beyond the literal evaluation's sizes a value that is not finite is kept:
  // the pass after it fails.
  const bool literal_ok = !wk.beyond_literal;
  if (literal_ok && (wk.literal_call || !all_finite(wk.bcur, npar))) {
    ++wk.counts.literal_fitted;
    literal_fitted(wk, nx, npar);
    return;
  }
  // C bcur with each sum over the parameters in increasing order, as mmul
  // takes it.
  for (int i = 0; i < nx; ++i) wk.mu[i] = 0.0;
  for (int k = 0; k < npar; ++k) {
    lanes::add_scaled(nx, wk.bcur[k], wk.c + k * nx, wk.mu);
  }
  if (literal_ok && !all_finite(wk.mu, nx)) {
    ++wk.counts.literal_fitted;
    literal_fitted(wk, nx, npar);
    return;
  }
  for (int i = 0; i < nx; ++i) wk.mu[i] = std::exp(wk.mu[i]);
}

bool structured_update(ScoreWork& wk, int nx, int nj, int npar, const int* filter, int& rank,
                       int& ifault) {
  if (wk.literal_call || !all_finite(wk.mu, nx)) {
    return literal_pass(wk, nx, nj, npar, filter, rank, ifault);
  }
  const int* cell = wk.cell;

  // F'WF is diagonal with the fitted observed totals m(j), each summed over
  // its complete cells in increasing order.
  for (int j = 0; j < nj; ++j) wk.mtot[j] = 0.0;
  for (int i = 0; i < nx; ++i) wk.mtot[cell[i]] = wk.mtot[cell[i]] + wk.mu[i];
  if (!wk.beyond_literal && !diagonal_ginv_direct(nj, wk.mtot)) {
    return literal_pass(wk, nx, nj, npar, filter, rank, ifault);
  }
  const int grank = diagonal_ginv(nj, wk.mtot, wk.gdiag);

  // H = F G, Q = H F' and R = Q W: R(i', i) = g(j) mu(i) when i' and i both
  // fall in observed cell j, else 0. S = R C: row i' of S is the sum over the
  // complete cells i of its observed cell, in increasing order, of
  // R(i', i) C(i, k).
  for (int i = 0; i < nx; ++i) wk.rw[i] = 0.0 + wk.gdiag[cell[i]] * wk.mu[i];
  for (int k = 0; k < npar; ++k) {
    double* __restrict out = wk.srow + k * nj;
    const double* col = wk.c + k * nx;
    for (int j = 0; j < nj; ++j) out[j] = 0.0;
    for (int i = 0; i < nx; ++i) out[cell[i]] = out[cell[i]] + wk.rw[i] * col[i];
  }
  if (!all_finite(wk.srow, nj * npar)) {
    return literal_pass(wk, nx, nj, npar, filter, rank, ifault);
  }
  ++wk.counts.updates;
  rank = grank;

  // The information matrix T S, T = S'W, and its generalized inverse.
  bool done = false;
  if (t_finite(wk, nx, nj, npar)) {
    information(wk, nx, nj, npar);
    done = all_finite(wk.finf, npar * npar);
  }
  if (!done) {
    if (wk.beyond_literal) {
      ifault = 4;
      return false;
    }
    ++wk.counts.literal_information;
    full_t(wk, nx, nj, npar);
    full_s(wk, nx, nj, npar);
    literal_information(wk, nx, npar);
  }
  if (!invert(wk, npar, wk.finf, rank, ifault)) return false;

  // The step and the new parameters.
  done = false;
  if (all_finite(wk.finf, npar * npar)) {
    step(wk, nx, nj, npar);
    done = all_finite(wk.bstep, npar);
  }
  if (!done) {
    if (wk.beyond_literal) {
      ifault = 4;
      return false;
    }
    ++wk.counts.literal_step;
    full_st(wk, nx, nj, npar);
    literal_step(wk, nx, npar);
  }
  return true;
}

}  // namespace tabfit::fit::scoring
