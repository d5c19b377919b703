#include "fit/scorefit_work.h"

#include <cstddef>
#include <utility>

namespace tabfit::fit {

void hold(ScoreWork& wk, int nx, int nj, int npar, const int* filter, const double* c, int ld) {
  const std::size_t x = static_cast<std::size_t>(nx);
  const std::size_t j = static_cast<std::size_t>(nj);
  const std::size_t p = static_cast<std::size_t>(npar);
  wk.beyond_literal = nx > kBaseStorage || nj > kBaseStorage || npar > kBaseStorage;
  // One complete cell to each observed cell (a complete table): the columns
  // of (inverse information) S' are formed as the step needs them.
  wk.one_to_one = nx == nj;
  if (wk.one_to_one) {
    std::vector<char> taken(j, 0);
    for (int i = 0; i < nx && wk.one_to_one; ++i) {
      const int cell = filter[i] - 1;
      if (cell < 0 || cell >= nj || taken[static_cast<std::size_t>(cell)] != 0) {
        wk.one_to_one = false;
      } else {
        taken[static_cast<std::size_t>(cell)] = 1;
      }
    }
  }
  const bool literal = !wk.beyond_literal;
  // Views in order, with their lengths; the literal ones only where it may run.
  double** views[] = {&wk.finf, &wk.y,     &wk.ystar, &wk.bcur, &wk.bnew, &wk.bstep,
                      &wk.mu,   &wk.resid, &wk.s,     &wk.st,   &wk.t,    &wk.f,
                      &wk.ft,   &wk.w,     &wk.a,     &wk.g,    &wk.h,    &wk.q,
                      &wk.r,    &wk.gdiag, &wk.mtot,  &wk.rw,   &wk.srow, &wk.tcol};
  const std::size_t lengths[] = {p * p,
                                 j,
                                 x,
                                 p,
                                 p,
                                 p,
                                 x,
                                 x,
                                 literal ? x * p : 0,
                                 literal ? p * x : 0,
                                 literal ? p * x : 0,
                                 literal ? x * j : 0,
                                 literal ? j * x : 0,
                                 literal ? x * x : 0,
                                 literal ? j * x : 0,
                                 literal ? j * j : 0,
                                 literal ? x * j : 0,
                                 literal ? x * x : 0,
                                 literal ? x * x : 0,
                                 j,
                                 j,
                                 x,
                                 j * p,
                                 wk.one_to_one ? 0 : p * j};
  std::size_t total = 0;
  for (std::size_t n : lengths) total += n;
  // The design: a compact copy where the literal evaluation may read it; else
  // the caller's, when it is compact already, or a compact copy all the same.
  const bool copy_design = literal || ld != nx;
  if (wk.store.size() < total) wk.store.resize(total);
  if (wk.cells.size() < x) wk.cells.resize(x);
  if (copy_design && wk.design.size() < x * p) wk.design.resize(x * p);
  double* next = wk.store.data();
  for (std::size_t v = 0; v < sizeof lengths / sizeof lengths[0]; ++v) {
    *views[v] = lengths[v] > 0 ? next : nullptr;
    next += lengths[v];
  }
  wk.cell = wk.cells.data();
  if (copy_design) {
    for (std::size_t k = 0; k < p; ++k) {
      for (std::size_t i = 0; i < x; ++i)
        wk.design[k * x + i] = c[k * static_cast<std::size_t>(ld) + i];
    }
    wk.c = wk.design.data();
  } else {
    wk.c = c;
  }
}

void release(ScoreWork& wk) {
  ScoreWork kept;
  kept.evaluation = wk.evaluation;
  kept.counts = wk.counts;
  kept.nscore = wk.nscore;
  kept.converged = wk.converged;
  kept.svd.path = wk.svd.path;
  wk = std::move(kept);
}

}  // namespace tabfit::fit
