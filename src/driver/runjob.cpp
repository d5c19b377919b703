#include "driver/runjob.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "boot/bootstrap.h"
#include "boot/random.h"
#include "core/jobdata.h"
#include "core/status.h"
#include "driver/faults.h"
#include "driver/workspace.h"
#include "fit/emfit.h"
#include "fit/scorefit.h"
#include "fit/startpar.h"
#include "input/statements.h"
#include "input/summary.h"
#include "io/input.h"
#include "io/record.h"
#include "report/collapse.h"
#include "report/covreport.h"
#include "report/oddsprop.h"
#include "report/params.h"
#include "report/tables.h"
#include "stats/gof.h"

namespace tabfit::driver {

namespace {

constexpr char kBuildNote[] = "C++ edition, records by libf2c";

void banner(long long now) {
  std::time_t t = static_cast<std::time_t>(now);
  const char* date = std::ctime(&t);  // 24 characters and a newline
  char stamp[24];
  std::memset(stamp, ' ', sizeof stamp);
  if (date != nullptr) std::memcpy(stamp, date, std::min<std::size_t>(24, std::strlen(date)));
  char version[64];
  int len = std::snprintf(version, sizeof version, "| Version: 1.2 (%s)", kBuildNote);
  io::Formatted("(a/a/a,a/)")
      .lit("| TABFIT : A program for general log-linear modelling")
      .chars(version, len)
      .lit("| Job run: ")
      .chars(stamp, 24);
}

// Truncation toward zero of a running total, kept inside the int range.
int truncated(double v) {
  if (!(v > -2147483648.0)) return v != v ? 0 : -2147483647 - 1;
  if (v >= 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

// The EM phase (unless the method is scoring only), starting values, scoring.
// Returns false after a fault, whose message has been written.
bool fit(JobData& job, fit::FitWork& work) {
  std::memcpy(job.ccopy, job.c, sizeof job.c);
  for (int i = 0; i < job.nx; ++i) job.xfit[i] = 1.0;
  job.npar1 = job.npar + 1;

  if (job.method != 2) {
    if (job.iprint >= 1) io::List().lit(" EM algorithm called ");
    fit::emfit(job.maxem, job.nx, job.nj, job.npar, job.npar1, job.filter, job.obs, job.c, job.conv,
               work.em, job.xfit, job.yfit, job.ifault, job.iprint);
    if (work.em.ipf_capped) report_ipf_cap();
    if (job.iprint >= 1) io::List().lit(" with ifault=").i(job.ifault);
    if (job.ifault != 0) {
      print_fault(job.ifault);
      return false;
    }
    for (int i = 0; i < job.nx; ++i) job.beta[i] = std::log(job.xfit[i]);
    fit::startpar(job.ccopy, job.nrow, job.npar, job.beta, job.ifault, work.givens);
  }
  if (job.ifault != 0) {
    print_fault(job.ifault);
    return false;
  }

  if (job.iprint >= 1) io::List().lit(" Scoring algorithm called ");
  fit::scorefit(job.ccopy, job.nx, job.npar, job.filter, job.nj, job.obs, job.xfit, job.yfit,
                job.beta, job.cov, job.rank, job.conv, job.ifault, job.iprint, work.score);
  if (job.ifault == 0 && !work.score.converged) report_score_cap(work.score.nscore);
  if (job.iprint >= 1) io::List().lit(" with ifault=").i(job.ifault);
  if (job.ifault != 0) {
    print_fault(job.ifault);
    return false;
  }
  return true;
}

void fit_summary(JobData& job) {
  job.total = 0;
  for (int i = 0; i < job.nj; ++i) {
    job.cumtot[i] = truncated(static_cast<double>(job.total) + job.obs[i]);
    job.total = job.cumtot[i];
  }
  job.df = job.nj - job.rank;
  // A job of no observed cells (scoring alone after "data 0") has no mean: 0.
  float mean = job.nj > 0 ? static_cast<float>(job.total) / static_cast<float>(job.nj) : 0.0f;
  io::Formatted("(1x,a,i6/1x,a,f9.2/)")
      .lit(" Total of cell counts    = ")
      .i(job.total)
      .lit(" Mean observed cell size = ")
      .d(static_cast<double>(mean));
  io::Formatted("(1x,a,i3)").lit(" Rank of design matrix   = ").i(job.rank);
}

// The reports of the fit. Returns false when the run stops (a scatter value
// above IMAX, whose message has been written).
bool reports(JobData& job) {
  stats::gofstats(job.obs, job.yfit, job.nj, job.xsq, job.gsq, job.ftsq);
  stats::printgof(job.df, job.xsq, job.gsq, job.ftsq);
  report::printobserved(job.nj, job.obs, job.yfit);
  if (job.ifull != 0) report::printfull(job.nx, job.xfit);
  report::printparams(job.npar, job.sel, job.cov, job.beta, job.labels);
  if (job.icov != 0) report::printcov(job.npar, job.sel, job.cov);
  if (job.ncoll != 0) {
    if (report::collapsetable(job.ncoll, job.scatter, job.xfit, job.ncell, job.coll) != 0) {
      report_scatter_stop();
      return false;
    }
    report::printcollapsed(job.ncell, job.coll);
    report::oddspropreport(job.coll, job.iodds, job.oddscell, job.iprop, job.icase, job.propij);
  }
  return true;
}

// Every bootstrap sample draws `total` times; past this many draws in all the
// bootstrap would run for hours (a total near 2^31 takes minutes per sample).
constexpr double kMaxBootDraws = 1e10;

// The bootstrap, when asked for. Returns false when the run stops (more than
// BOOTMAX samples, whose message has been written). The sample limit is
// tested first: a job beyond it stops, whatever its total.
bool bootstrap(JobData& job, Workspace& work) {
  if (job.nboot == 0) return true;
  if (job.nboot > BOOTMAX) {
    report_bootmax_stop();
    return false;
  }
  if (static_cast<double>(job.total) * static_cast<double>(job.nboot) > kMaxBootDraws) {
    report_boot_draws();
    return true;
  }
  boot::bootstrap(job, work.fit, work.seeds);
  return true;
}

// The job from the banner on. Ending::stopped: the run stopped after the
// stop's message (nothing after it, not even the timing line);
// Ending::unreadable: the script could not be read.
Outcome run(JobData& job, Workspace& work, Clock clock) {
  const long long now = clock();
  boot::seedrandom(work.seeds, now);
  banner(now);
  set_defaults(job);
  job.tstart = now;

  const Outcome read = input::readstatements(job);
  if (read.ending != Ending::ok) return read;
  if (job.istat == 3) {
    job.nx = job.nj;
    for (int i = 0; i < job.nj; ++i) job.filter[i] = i + 1;
    job.istat = 7;
  }
  input::printsummary(job.nx, job.nj, job.npar, job.conv, job.method);
  if (job.istat != 7) {
    io::blank();
    io::List().lit("Missing matrix in input statement: cannot continue");
  } else if (fit(job, work.fit)) {
    fit_summary(job);
    if (!reports(job) || !bootstrap(job, work)) return Outcome{Ending::stopped, ""};
  }
  timereport(job.tstart, clock);
  return Outcome{};
}

}  // namespace

void timereport(long long tstart, Clock clock) {
  const int e = static_cast<int>(clock() - tstart);
  if (e <= 119) {
    io::Formatted("(/a,i5,a)").lit("This job took ").i(e).lit(" seconds");
  } else if (e <= 7199) {
    io::Formatted("(/a,f5.1,a)")
        .lit("This job took ")
        .d(static_cast<double>(static_cast<float>(e) / 60.0f))
        .lit(" minutes");
  } else {
    io::Formatted("(/a,f5.1,a)")
        .lit("This job took ")
        .d(static_cast<double>(static_cast<float>(e) / 3600.0f))
        .lit(" hours");
  }
}

int runjob(JobData& job, Workspace& work, Clock clock) {
  io::attach_standard_input();
  const Outcome outcome = run(job, work, clock);
  io::finish();
  if (outcome.ending == Ending::unreadable) {
    std::fprintf(stderr, "tabfit: %s\n", outcome.message.c_str());
    return kExitInputError;
  }
  return kExitDone;
}

}  // namespace tabfit::driver
