#include "driver/runjob.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "boot/bootstrap.h"
#include "boot/random.h"
#include "core/jobdata.h"
#include "core/status.h"
#include "driver/faults.h"
#include "driver/json.h"
#include "driver/messages.h"
#include "driver/progress.h"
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
#include "stats/diagnose.h"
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
bool fit(JobData& job, fit::FitWork& work, Results& results) {
  std::memcpy(job.ccopy, job.c, sizeof job.c);
  for (int i = 0; i < job.nx; ++i) job.xfit[i] = 1.0;
  job.npar1 = job.npar + 1;

  if (job.method != 2) {
    if (job.iprint >= 1) io::List().lit(" EM algorithm called ");
    fit::emfit(job.maxem, job.nx, job.nj, job.npar, job.npar1, job.filter, job.obs, job.c, job.conv,
               work.em, job.xfit, job.yfit, job.ifault, job.iprint);
    results.em_run = true;
    results.nem = work.em.nem;
    results.nsweeps = work.em.nsweeps;
    if (work.em.ipf_capped) {
      report_ipf_cap();
      results.notes.push_back(ipf_cap_note());
      results.warnings.push_back(ipf_cap_warning());
    }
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
  results.nscore = work.score.nscore;
  results.converged = work.score.converged;
  if (job.ifault == 0 && !work.score.converged) {
    report_score_cap(work.score.nscore);
    results.notes.push_back(score_cap_note(work.score.nscore));
    results.warnings.push_back(score_cap_warning(work.score.nscore));
  }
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
  io::Formatted("(1x,a,i6/1x,a,f9.2/)")
      .lit(" Total of cell counts    = ")
      .i(job.total)
      .lit(" Mean observed cell size = ")
      .d(mean_cell_size(job));
  io::Formatted("(1x,a,i3)").lit(" Rank of design matrix   = ").i(job.rank);
}

// The reports of the fit. Ending::stopped when a scatter value above IMAX
// stops the run, its message written.
Outcome reports(JobData& job) {
  stats::gofstats(job.obs, job.yfit, job.nj, job.xsq, job.gsq, job.ftsq);
  stats::printgof(job.df, job.xsq, job.gsq, job.ftsq);
  report::printobserved(job.nj, job.obs, job.yfit);
  if (job.ifull != 0) report::printfull(job.nx, job.xfit);
  report::printparams(job.npar, job.sel, job.cov, job.beta, job.labels);
  if (job.icov != 0) report::printcov(job.npar, job.sel, job.cov);
  if (job.ncoll != 0) {
    if (report::collapsetable(job.ncoll, job.scatter, job.xfit, job.ncell, job.coll) != 0) {
      report_scatter_stop();
      return Outcome{Ending::stopped, job.line_collapse, scatter_stop_message(job.ncell), "stop"};
    }
    report::printcollapsed(job.ncell, job.coll);
    report::oddspropreport(job.coll, job.iodds, job.oddscell, job.iprop, job.icase, job.propij);
  }
  return Outcome{};
}

// Every bootstrap sample draws `total` times; past this many draws in all the
// bootstrap would run for hours (a total near 2^31 takes minutes per sample).
constexpr double kMaxBootDraws = 1e10;

// The bootstrap, when asked for. The sample limit is tested first: a job
// beyond it stops (Ending::stopped), whatever its total; one beyond the draws
// bound is not run (Ending::incomplete). A seed statement seeds the generator
// for it.
Outcome bootstrap(JobData& job, Workspace& work) {
  if (job.nboot == 0) return Outcome{};
  if (job.nboot > BOOTMAX) {
    report_bootmax_stop();
    return Outcome{Ending::stopped, job.line_boot, bootmax_message(job.nboot), "stop"};
  }
  if (static_cast<double>(job.total) * static_cast<double>(job.nboot) > kMaxBootDraws) {
    report_boot_draws();
    const std::string message = boot_draws_message(job.nboot, job.total);
    work.results.notes.push_back(message);
    return Outcome{Ending::incomplete, job.line_boot, message, "bootstrap not run"};
  }
  if (job.seed > 0) boot::seedrandom(work.seeds, job.seed);
  Progress progress;
  boot::bootstrap(job, work.fit, work.seeds, progress.observer());
  return Outcome{};
}

// Model rows that are not the cells the job fits: the fit would use rows the
// model did not give, or leave rows out. Refused as a value out of range.
Outcome check_rows(const JobData& job) {
  if (job.line_repeat != 0) return Outcome{};
  const bool cells = job.istat == 7;
  if (!(job.istat == 3 && job.nrow != job.nj) && !(cells && job.nrow != job.nx)) {
    return Outcome{};
  }
  const char* statement = cells ? "cells" : "data";
  const int n = cells ? job.nx : job.nj;
  std::string what = std::to_string(n) + " cells, but " + std::to_string(job.nrow) + " model rows";
  if (!cells) what += ", no cells statement";
  report_refusal(statement, what);
  return Outcome{Ending::stopped, cells ? job.line_cells : job.line_data,
                 row_mismatch_message(cells, n, job.nrow), "refused"};
}

// The job from the banner on. Ending::stopped: the run stopped after the
// stop's message (nothing after it, not even the timing line); the others
// end with the timing line, except Ending::unreadable.
Outcome run(JobData& job, Workspace& work, Clock clock) {
  Results& results = work.results;
  results.clear();
  const long long now = clock();
  boot::seedrandom(work.seeds, now);
  banner(now);
  set_defaults(job);
  job.tstart = now;

  const Outcome read = input::readstatements(job);
  if (read.ending != Ending::ok) return read;
  const Outcome rows = check_rows(job);
  if (rows.ending != Ending::ok) return rows;
  if (job.istat == 3) {
    job.nx = job.nj;
    for (int i = 0; i < job.nj; ++i) job.filter[i] = i + 1;
    job.istat = 7;
  }
  input::printsummary(job.nx, job.nj, job.npar, job.conv, job.method);
  results.checked = true;
  Outcome result;
  if (job.istat != 7) {
    io::blank();
    io::List().lit("Missing matrix in input statement: cannot continue");
    result = missing_matrix(job);
  } else if (!fit(job, work.fit, results)) {
    result = Outcome{Ending::incomplete, 0, fault_message(job.ifault), "fault"};
  } else {
    fit_summary(job);
    result = reports(job);
    results.fit = job;
    results.fitted = true;
    for (const std::string& w : stats::fit_warnings(job)) {
      results.notes.push_back(w);
      results.warnings.push_back(w);
    }
    if (result.ending == Ending::stopped) return result;
    result = bootstrap(job, work);
    results.bootstrapped = job.nboot > 0 && result.ending == Ending::ok;
    if (result.ending == Ending::stopped) return result;
  }
  timereport(job.tstart, clock);
  // A repeated model, data or cells statement is never what the script meant:
  // whatever the report shows after it, it is what standard error names.
  if (job.line_repeat != 0) result = missing_matrix(job);
  return result;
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

namespace {

int status_of(const Outcome& outcome) {
  switch (outcome.ending) {
    case Ending::ok:
      return kExitDone;
    case Ending::unreadable:
      return kExitInputError;
    default:
      return kExitIncomplete;
  }
}

// All of text on fd; the errno of a failed write, or 0.
int write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

int runjob(JobData& job, Workspace& work, Clock clock, const RunOptions& options) {
  io::attach_input(options.input_fd);
  const Outcome outcome = run(job, work, clock);
  const int status = status_of(outcome);
  int write_error = io::finish() ? 0 : io::write_error();
  if (options.json) {
    write_error = write_all(options.json_fd, json_document(job, work.results, outcome, status));
  }
  if (write_error != 0) {
    say(0, std::string("cannot write the ") + (options.json ? "document" : "report") + ": " +
               std::strerror(write_error));
    return kExitWriteError;
  }
  if (status == kExitDone) {
    for (const std::string& w : work.results.warnings) say(0, "warning: " + w);
  } else {
    say(outcome.line, outcome.message);
  }
  return status;
}

}  // namespace tabfit::driver
