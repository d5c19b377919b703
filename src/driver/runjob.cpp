#include "driver/runjob.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "boot/bootstrap.h"
#include "boot/random.h"
#include "driver/faults.h"
#include "driver/jobdata.h"
#include "driver/runstop.h"
#include "fit/emfit.h"
#include "fit/scorefit.h"
#include "fit/startpar.h"
#include "input/statements.h"
#include "input/summary.h"
#include "io/input.h"
#include "io/record.h"
#include "report/collapse.h"
#include "report/covreport.h"
#include "report/params.h"
#include "report/tables.h"
#include "stats/gof.h"

namespace tabfit::driver {

namespace {

constexpr char kBuildNote[] = "C++ edition, records by libf2c";

void banner(long now) {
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
bool fit(JobData& job) {
  std::memcpy(job.ccopy, job.c, sizeof job.c);
  for (int i = 0; i < job.nx; ++i) job.xfit[i] = 1.0;
  job.npar1 = job.npar + 1;

  if (job.method != 2) {
    if (job.iprint >= 1) io::List().lit(" EM algorithm called ");
    static fit::EmWork work;
    int capped = 0;
    fit::emfit(job.maxem, job.nx, job.nj, job.npar, job.npar1, job.filter, job.obs, job.c,
               job.conv, work, job.xfit, job.yfit, job.ifault, job.iprint, capped);
    if (capped > 0) report_ipf_cap(capped);
    if (job.iprint >= 1) io::List().lit(" with ifault=").i(job.ifault);
    if (job.ifault != 0) {
      print_fault(job.ifault);
      return false;
    }
    for (int i = 0; i < job.nx; ++i) job.beta[i] = std::log(job.xfit[i]);
    fit::startpar(job.ccopy, job.nrow, job.npar, job.beta, job.ifault);
  }
  if (job.ifault != 0) {
    print_fault(job.ifault);
    return false;
  }

  if (job.iprint >= 1) io::List().lit(" Scoring algorithm called ");
  fit::ScoreResult result;
  fit::scorefit(job.ccopy, job.nx, job.npar, job.filter, job.nj, job.obs, job.xfit, job.yfit,
                job.beta, job.cov, job.rank, job.conv, job.ifault, job.iprint, result);
  if (!result.converged) report_score_cap(result.nscore);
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

void reports(JobData& job) {
  stats::gofstats(job.obs, job.yfit, job.nj, job.xsq, job.gsq, job.ftsq);
  stats::printgof(job.df, job.xsq, job.gsq, job.ftsq);
  report::printobserved(job.nj, job.obs, job.yfit);
  if (job.ifull != 0) report::printfull(job.nx, job.xfit);
  report::printparams(job.npar, job.sel, job.cov, job.beta, job.labels);
  if (job.icov != 0) report::printcov(job.npar, job.sel, job.cov);
  if (job.ncoll != 0) {
    report::collapsetable(job.ncoll, job.scatter, job.xfit, job.ncell, job.coll);
    report::oddspropreport(job.coll, job.iodds, job.oddscell, job.iprop, job.icase, job.propij);
  }
}

// Every bootstrap sample draws `total` times; past this many draws in all the
// bootstrap would run for hours (a total near 2^31 takes minutes per sample).
constexpr double kMaxBootDraws = 1e10;

void bootstrap_if_bounded(JobData& job) {
  if (job.nboot <= BOOTMAX &&
      static_cast<double>(job.total) * static_cast<double>(job.nboot) > kMaxBootDraws) {
    io::Formatted("(1x,a)").lit(
        " Note: bootstrap not run: samples times total of counts above 1e10");
    return;
  }
  boot::bootstrap(job);
}

void run(JobData& job, Clock clock) {
  long now = clock();
  job.tstart = static_cast<int>(now);
  boot::seedrandom(job.tstart);
  banner(now);
  set_defaults(job);
  job.tstart = static_cast<int>(now);

  input::readstatements(job);
  if (job.istat == 3) {
    job.nx = job.nj;
    for (int i = 0; i < job.nj; ++i) job.filter[i] = i + 1;
    job.istat = 7;
  }
  input::printsummary(job.nx, job.nj, job.npar, job.conv, job.method);
  if (job.istat != 7) {
    io::blank();
    io::List().lit("Missing matrix in input statement: cannot continue");
  } else if (fit(job)) {
    fit_summary(job);
    reports(job);
    if (job.nboot != 0) bootstrap_if_bounded(job);
  }
  timereport(job.tstart, clock);
}

}  // namespace

void timereport(int tstart, Clock clock) {
  int e = static_cast<int>(clock() - tstart);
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

int runjob(JobData& job, Clock clock) {
  io::attach_standard_input();
  int status = 0;
  try {
    run(job, clock);
  } catch (const RunStop&) {
    status = 0;
  } catch (const InputError& e) {
    io::finish();
    std::fprintf(stderr, "tabfit: %s\n", e.message.c_str());
    return kExitInputError;
  }
  io::finish();
  return status;
}

}  // namespace tabfit::driver
