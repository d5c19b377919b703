/*
 * Fits a table by calling direct_fit once and recasting its outcome as a FitResult, with no EM fit
 * before it. fit_job_straight wraps a job's arrays as a TableProblem for fit_table, while
 * complete_table and goes_straight tell a caller whether a job suits that path. The fit makes
 * neither test itself, so the caller has to ask first.
 */
#include "engine/tablefit.h"

#include <new>

#include "core/limits.h"
#include "engine/fitjob.h"
#include "fit/directfit.h"
#include "stats/gof.h"

namespace tabfit::engine {

FitResult fit_table(const TableProblem& p) {
  FitResult r;
  r.scored = true;
  const int n = static_cast<int>(p.design->rows());
  fit::DirectSettings settings;
  settings.threads = p.threads;
  settings.tol = p.tol;
  settings.covariance = p.covariance;
  fit::DirectFit f;
  try {
    const std::vector<char> all;
    f = fit::direct_fit(*p.design, p.counts, p.independent != nullptr ? *p.independent : all,
                        p.start, settings, p.offset);
  } catch (const std::bad_alloc&) {
    r.fault = 4;
    r.short_of_storage = true;
    r.failed = FitStep::score;
    return r;
  }
  r.nscore = f.iterations;
  r.converged = f.converged;
  r.rank = f.rank;
  // Copied before the swap below takes f.mu away; here the complete and the observed table are the
  // same cells.
  r.xfit = f.mu;
  r.yfit.swap(f.mu);
  r.beta.swap(f.beta);
  r.cov.swap(f.cov);
  // The estimates and fitted counts are already in r, so a faulted fit still returns them, without
  // total, df or statistics.
  if (f.fault != 0) {
    r.fault = f.fault;
    r.failed = FitStep::score;
    return r;
  }
  r.total = observed_total(p.counts, n, nullptr);
  r.df = n - r.rank;
  stats::gofstats(p.counts, r.yfit.data(), n, r.xsq, r.gsq, r.ftsq);
  return r;
}

bool complete_table(const JobData& job) {
  if (job.nx != job.nj || job.nrow != job.nx) return false;
  for (int i = 0; i < job.nx; ++i) {
    // The filter must be the identity: 1, 2, 3 passes, while 2, 1, 3 does not, though each cell is
    // observed alone.
    if (job.filter[static_cast<std::size_t>(i)] != i + 1) return false;
  }
  return true;
}

bool goes_straight(const JobData& job) {
  if (job.nx <= kBaseStorage && job.npar <= kBaseStorage) return false;
  return job.method == 1 && complete_table(job);
}

FitResult fit_job_straight(const JobData& job, const std::vector<char>& independent, int threads,
                           const double* start, const double* counts) {
  const DenseDesign x(job.c.data(), static_cast<std::size_t>(job.nx), job.npar,
                      static_cast<std::size_t>(job.ldc));
  TableProblem p;
  p.design = &x;
  p.counts = counts != nullptr ? counts : job.obs.data();
  p.independent = &independent;
  p.start = start;
  p.threads = threads;
  return fit_table(p);
}

}  // namespace tabfit::engine
