/*
 * Carries one fit through its steps, with Work as the storage they share and FitResult as what
 * they hand on. fitjob checks the sizes, allocates, then runs the EM fit, the starting values and
 * scoring, or the part of these that steps selects. The EM fit leaves its complete table in
 * r.xfit, the logarithms of that table go into work.beta, startpar turns them into parameters in
 * place, and scoring goes on from there. Faults travel in r.fault; storage that runs out surfaces
 * as std::bad_alloc and is caught in fitjob alone.
 */
#include "engine/fitjob.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "fit/emfit.h"
#include "fit/scorefit.h"
#include "fit/startpar.h"
#include "stats/gof.h"

namespace tabfit::engine {

namespace {

// Truncation toward zero of a running total, kept inside the int range.
int truncated(double v) {
  // Negated so that NaN lands here too and gives 0; the range is tested before the cast because
  // converting a double outside int's range is undefined.
  if (!(v > -2147483648.0)) return v != v ? 0 : -2147483647 - 1;
  if (v >= 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

bool within_limits(const Problem& p) {
  return p.nx >= 0 && p.nx <= kMaxCells && p.nj >= 0 && p.nj <= kMaxCells && p.nrow >= 0 &&
         p.nrow <= kMaxCells && p.npar >= 0 && p.npar <= kMaxParams && p.ldc >= p.nrow &&
         p.ldc >= p.nx;
}

// The storage of the fit's own arrays (std::bad_alloc when it cannot be had).
void hold(const Problem& p, Work& work, FitResult& r) {
  const std::size_t rows = static_cast<std::size_t>(std::max(p.nrow, p.nx));
  // One array serves twice, first for the log responses of the rows and then for the npar
  // parameters, so it takes the longer of the two.
  work.beta.assign(std::max<std::size_t>(rows, static_cast<std::size_t>(p.npar)), 0.0);
  work.cov.assign(static_cast<std::size_t>(p.npar) * static_cast<std::size_t>(p.npar), 0.0);
  if (p.steps != Steps::score_only) {
    // resize, not assign: at an unchanged size the elements survive, which start.reuse_design
    // depends on.
    work.design.resize(static_cast<std::size_t>(p.ldc) * static_cast<std::size_t>(p.npar + 1));
  }
  r.xfit.assign(static_cast<std::size_t>(p.nx), 1.0);
  r.yfit.assign(static_cast<std::size_t>(p.nj), 0.0);
}

void fail(FitResult& r, int fault, FitStep step) {
  r.fault = fault;
  r.failed = step;
}

// The EM fit from r.xfit, into r.xfit and r.yfit.
void em_step(const Problem& p, Work& work, FitResult& r, fit::IterationObserver* trace) {
  if (!work.prepared) {
    // The design and a spare column of zeros, which the EM fit may fill.
    std::copy(p.c, p.c + static_cast<std::size_t>(p.ldc) * p.npar, work.design.begin());
    std::fill(work.design.begin() + static_cast<std::ptrdiff_t>(p.ldc) * p.npar, work.design.end(),
              0.0);
  }
  work.prepared = true;
  int maxem = p.maxem;
  int ifault = 0;
  fit::emfit(maxem, p.nx, p.nj, p.npar, p.npar + 1, p.filter, p.obs, work.design.data(), p.ldc,
             p.conv, work.routines.em, r.xfit.data(), r.yfit.data(), ifault,
             p.em_trace >= 1 ? trace : nullptr);
  r.em_run = true;
  r.em_limit = maxem;
  r.nem = work.routines.em.nem;
  r.nsweeps = work.routines.em.nsweeps;
  r.ipf_capped = work.routines.em.ipf_capped;
  if (ifault != 0) fail(r, ifault, FitStep::em);
}

// Starting values from the logarithms of the fitted complete table.
void start_step(const Problem& p, Work& work, FitResult& r) {
  for (int i = 0; i < p.nx; ++i) work.beta[i] = std::log(r.xfit[i]);
  // Starts from the fault already held, so only a change counts as this step's own: an EM fault
  // carried on under go_on_after_fault keeps FitStep::em.
  int ifault = r.fault;
  fit::startpar(p.c, p.ldc, p.nrow, p.npar, work.beta.data(), ifault, work.routines.givens);
  if (ifault != r.fault) fail(r, ifault, FitStep::start);
}

void score_step(const Problem& p, Work& work, FitResult& r, fit::IterationObserver* trace) {
  int ifault = r.fault;
  fit::scorefit(p.c, p.ldc, p.nx, p.npar, p.filter, p.nj, p.obs, r.xfit.data(), r.yfit.data(),
                work.beta.data(), work.cov.data(), p.npar, r.rank, p.conv, ifault,
                p.score_trace >= 1 ? trace : nullptr, work.routines.score);
  r.scored = true;
  r.nscore = work.routines.score.nscore;
  r.converged = work.routines.score.converged;
  if (ifault != r.fault) fail(r, ifault, FitStep::score);
}

// The parameters and covariance of the last scoring.
void keep_estimates(const Problem& p, const Work& work, FitResult& r) {
  // work.beta may be longer than npar, as with 200 rows and 12 parameters, where only the first 12
  // elements are estimates.
  r.beta.assign(work.beta.begin(), work.beta.begin() + p.npar);
  r.cov = work.cov;
}

void statistics(const Problem& p, FitResult& r) {
  r.total = observed_total(p.obs, p.nj, nullptr);
  r.df = p.nj - r.rank;
  stats::gofstats(p.obs, r.yfit.data(), p.nj, r.xsq, r.gsq, r.ftsq);
}

}  // namespace

Problem main_problem(const JobData& job) {
  Problem p;
  p.nx = job.nx;
  p.nj = job.nj;
  p.nrow = job.nrow;
  p.npar = job.npar;
  p.filter = job.filter.data();
  p.obs = job.obs.data();
  p.c = job.c.data();
  p.ldc = job.ldc;
  p.steps = job.method == 2 ? Steps::score_only : Steps::em_then_score;
  p.maxem = job.maxem;
  p.conv = job.conv;
  p.em_trace = job.iprint;
  p.score_trace = job.iprint;
  p.keep_design = job.nboot > 0;  // the bootstrap's refits take it
  return p;
}

// The fraction is dropped at each cell, not once at the end: counts of 1.5 and 1.5 give 1, then
// 2.5 cut to 2, where a single truncation would give 3.
int observed_total(const double* obs, int nj, int* cumtot) {
  int total = 0;
  for (int i = 0; i < nj; ++i) {
    total = truncated(static_cast<double>(total) + obs[i]);
    if (cumtot != nullptr) cumtot[i] = total;
  }
  return total;
}

namespace {

// The steps of fitjob; std::bad_alloc when storage cannot be had.
FitResult fit_steps(const Problem& p, const Start& start, Work& work, FitObserver* observer) {
  FitResult r;
  if (!start.reuse_design) work.prepared = false;
  if (!within_limits(p)) {
    work.prepared = false;
    fail(r, 4, p.steps == Steps::score_only ? FitStep::score : FitStep::em);
    return r;
  }
  hold(p, work, r);
  if (start.xfit != nullptr) std::copy(start.xfit, start.xfit + p.nx, r.xfit.begin());
  const bool stop = !p.go_on_after_fault;

  if (p.steps != Steps::score_only) {
    if (observer != nullptr) observer->em_begins();
    em_step(p, work, r, observer);
    if (observer != nullptr) observer->em_ends(r);
    if (r.fault != 0 && stop) return r;
    if (p.steps == Steps::em_only) {
      statistics(p, r);
      return r;
    }
    start_step(p, work, r);
    // Scoring reads p.c, not the prepared copy, which can therefore go first.
    if (!p.keep_design) work.release_design();
    if (r.fault != 0 && stop) return r;
  } else if (start.beta != nullptr) {
    // hold has already zeroed work.beta, so start.beta must not point into it; when start.beta is
    // null those zeros are the start.
    std::copy(start.beta, start.beta + p.npar, work.beta.begin());
  }

  if (observer != nullptr) observer->scoring_begins();
  score_step(p, work, r, observer);
  if (observer != nullptr) observer->scoring_ends(r);
  // Comes before the fault test, so a scoring that failed still returns its last parameters and
  // covariance.
  keep_estimates(p, work, r);
  if (r.fault != 0 && stop) return r;
  statistics(p, r);
  return r;
}

}  // namespace

FitResult fitjob(const Problem& p, const Start& start, Work& work, FitObserver* observer) {
  try {
    return fit_steps(p, start, work, observer);
  } catch (const std::bad_alloc&) {
    work.prepared = false;  // the EM fit may have left its preparation half done
    // A fresh result, so nothing the interrupted steps had filled in is carried out.
    FitResult r;
    fail(r, 4, p.steps == Steps::score_only ? FitStep::score : FitStep::em);
    r.short_of_storage = true;
    return r;
  }
}

}  // namespace tabfit::engine
