#include "driver/runjob.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "boot/bootstrap.h"
#include "boot/random.h"
#include "core/blocks.h"
#include "core/faults.h"
#include "core/jobdata.h"
#include "core/status.h"
#include "core/version.h"
#include "driver/bootreport.h"
#include "driver/faults.h"
#include "driver/fitreport.h"
#include "driver/messages.h"
#include "driver/progress.h"
#include "driver/workspace.h"
#include "engine/fitjob.h"
#include "input/refusal.h"
#include "input/statements.h"
#include "input/summary.h"
#include "io/input.h"
#include "io/record.h"
#include "report/faults.h"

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
  int len = std::snprintf(version, sizeof version, "| Version: %s (%s)", kVersion, kBuildNote);
  io::Formatted("(a/a/a,a/)")
      .lit("| TABFIT : A program for general log-linear modelling")
      .chars(version, len)
      .lit("| Job run: ")
      .chars(stamp, 24);
}

// Every bootstrap sample draws `total` times; past this many draws in all the
// bootstrap would run for hours (a total near 2^31 takes minutes per sample).
constexpr double kMaxBootDraws = 1e10;

// The bootstrap, when asked for, with its trace, summary and messages when
// print. The sample limit is tested first: a job beyond it stops
// (Ending::stopped), whatever its total; one beyond the draws bound is not
// run (Ending::incomplete). A seed statement seeds the generator for it.
Outcome bootstrap(const JobData& job, Workspace& work, bool print) {
  Results& results = work.results;
  if (job.nboot == 0) return Outcome{};
  if (job.nboot > BOOTMAX) {
    if (print) report_bootmax_stop();
    return Outcome{Ending::stopped, job.line_boot, bootmax_message(job.nboot), "stop"};
  }
  const int total = results.fit.total;
  if (static_cast<double>(total) * static_cast<double>(job.nboot) > kMaxBootDraws) {
    if (print) report_boot_draws();
    const std::string message = boot_draws_message(job.nboot, total);
    results.notes.push_back(message);
    return Outcome{Ending::incomplete, job.line_boot, message, "bootstrap not run"};
  }
  if (job.seed > 0) boot::seedrandom(work.seeds, job.seed);
  int code = 0;
  {
    Progress progress;  // its line is cleared before the summary
    BootTrace trace(print ? job.iprint : 0, progress.observer());
    code = boot::bootstrap(job, results.fit, work.fit, work.seeds, results.boot, &trace);
  }
  if (code == 0) {
    if (print) print_bootstrap(job, results.boot);
    results.bootstrapped = true;
    if (results.boot.failed > 0) {
      const std::string w = boot_failed_warning(results.boot.failed, results.boot.samples);
      results.notes.push_back(w);
      results.warnings.push_back(w);
    }
  }
  return Outcome{};
}

// Model rows that are not the cells the job fits: the fit would use rows the
// model did not give, or leave rows out. Refused as a value out of range,
// its records written when print.
Outcome check_rows(const JobData& job, bool print) {
  if (job.line_repeat != 0) return Outcome{};
  const bool cells = job.istat == 7;
  if (!(job.istat == 3 && job.nrow != job.nj) && !(cells && job.nrow != job.nx)) {
    return Outcome{};
  }
  const char* statement = cells ? "cells" : "data";
  const int n = cells ? job.nx : job.nj;
  std::string what = std::to_string(n) + " cells, but " + std::to_string(job.nrow) + " model rows";
  if (!cells) what += ", no cells statement";
  if (print) input::print_refusal(statement, what);
  return Outcome{Ending::stopped, cells ? job.line_cells : job.line_data,
                 row_mismatch_message(cells, n, job.nrow), "refused"};
}

// The job from the banner on, its report written when print; without it (a
// document takes its figures from the results) no record at all: not the
// banner, the echo, the problem summary, the fitting trace, the tables of
// the fit, the bootstrap's trace and summary, a refusal's or a stop's
// message, nor the timing line. Ending::stopped: the run stopped after the
// stop's message (nothing after it, not even the timing line); the others
// end with the timing line, except Ending::unreadable.
Outcome run(JobData& job, Workspace& work, Clock clock, bool print) {
  Results& results = work.results;
  results.clear();
  const long long now = clock();
  boot::seedrandom(work.seeds, now);
  if (print) banner(now);

  Outcome read;
  try {
    set_defaults(job);
    job.tstart = now;
    read = input::readstatements(job, print);
  } catch (const std::bad_alloc&) {
    job.tstart = now;
    // beyond what a statement's own refusal covers: the job's first storage,
    // a line, its words
    const std::string message = "the storage for reading the job script cannot be had";
    if (print) {
      report::print_shortage(message);
      timereport(job.tstart, clock);
    }
    return Outcome{Ending::incomplete, io::lines_read(), message, "refused"};
  }
  if (read.ending != Ending::ok) return read;
  const Outcome rows = check_rows(job, print);
  if (rows.ending != Ending::ok) return rows;
  if (job.istat == 3) {
    job.nx = job.nj;
    job.hold_cells(job.nj);
    for (int i = 0; i < job.nj; ++i) job.filter[i] = i + 1;
    job.istat = 7;
  }
  if (print) input::printsummary(job.nx, job.nj, job.npar, job.conv, job.method);
  results.checked = true;
  Outcome result;
  if (job.istat != 7) {
    if (print) {
      io::blank();
      io::List().lit("Missing matrix in input statement: cannot continue");
    }
    result = missing_matrix(job);
  } else {
    // Storage that cannot be had for a step ends the job there, with its
    // record and the timing line: never a fault of the fit, never a refit
    // counted as failed.
    std::string step = "the fit of " + std::to_string(job.nx) + " cells and " +
                       std::to_string(job.npar) + " parameters";
    try {
      if (!mainfit(job, work.fit, results, print)) {
        result = Outcome{Ending::incomplete, 0, fault_message(results.fit.fault), "fault"};
      } else {
        step = "the tables of the fit";
        result = fitreports(job, results, print);
        if (result.ending == Ending::stopped) return result;
        step = "the bootstrap of " + std::to_string(job.nboot) + " samples";
        result = bootstrap(job, work, print);
        if (result.ending == Ending::stopped) return result;
      }
    } catch (const std::bad_alloc&) {
      const std::string message = "the storage for " + step + " cannot be had";
      if (print) report::print_shortage(message);
      result = Outcome{Ending::incomplete, 0, message, "refused"};
    }
  }
  if (print) timereport(job.tstart, clock);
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
  const bool report = options.format == Format::report;
  const Outcome outcome = run(job, work, clock, report);
  const int status = status_of(outcome);
  int write_error = io::finish() ? 0 : io::write_error();
  if (!report) {
    // a document short of storage is not written without its figures
    std::string text;
    try {
      if (work.results.fitted) {
        work.results.face = engine::job_face(job, work.results.fit, default_threads());
        work.results.faced = true;
      }
      text = document(options.format, job, work.results, outcome, status);
    } catch (const std::bad_alloc&) {
      say(0, "the storage for the document cannot be had");
      return kExitIncomplete;
    }
    write_error = write_all(options.document_fd, text);
  }
  if (write_error != 0) {
    say(0, std::string("cannot write the ") + (report ? "report" : "document") + ": " +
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
