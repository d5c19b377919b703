/*
 * Fits a job and reports the result. mainfit runs first: it checks the design, tries the straight
 * fit where the engine says so, falls back on the hybrid fit and has its scoring rechecked,
 * leaving the fit, notes and warnings in Results. fitreports then reads that fit and design, adds
 * its own warnings and the collapsed table, and prints what the job asks for. The print flag
 * governs the written records alone; the figures are put into Results either way.
 */
#include "driver/fitreport.h"

#include <new>
#include <utility>

#include "core/blocks.h"
#include "driver/faults.h"
#include "driver/messages.h"
#include "driver/trace.h"
#include "engine/recheck.h"
#include "engine/tablefit.h"
#include "io/fields.h"
#include "io/record.h"
#include "report/collapse.h"
#include "report/covreport.h"
#include "report/faults.h"
#include "report/gof.h"
#include "report/oddsprop.h"
#include "report/params.h"
#include "report/tables.h"
#include "stats/collapse.h"
#include "stats/diagnose.h"
#include "stats/gof.h"

namespace tabfit::driver {

namespace {

// The trace of the main fit at print level 1 and above, and the notes of an
// iteration bound, written as each step ends; nothing without print.
class ReportTrace : public IterationTrace {
 public:
  // Without print the base gets level 0, which silences the level tests below. print_ is kept
  // apart because the notes of an iteration bound are written at print level 0 too.
  ReportTrace(int iprint, bool print) : IterationTrace(print ? iprint : 0), print_(print) {}
  void em_begins() override {
    if (level() >= 1) io::List().lit(" EM algorithm called ");
  }
  void em_ends(const FitResult& r) override {
    if (r.ipf_capped && print_) report_ipf_cap();
    if (level() >= 1) io::List().lit(" with ifault=").i(r.fault);
  }
  void scoring_begins() override {
    if (level() >= 1) io::List().lit(" Scoring algorithm called ");
  }
  void scoring_ends(const FitResult& r) override {
    if (r.score_capped() && print_) report_score_cap(r.nscore);
    if (level() >= 1) io::List().lit(" with ifault=").i(r.fault);
  }

 private:
  bool print_;
};

}  // namespace

bool mainfit(const JobData& job, engine::Work& work, Results& results, bool print) {
  // Set before the work begins, so it stays true after a fault or a bad_alloc; fitted is set only
  // once the fit has passed every test.
  results.attempted = true;
  results.design = stats::check_design(job);
  ReportTrace trace(job.iprint, print);
  bool fitted = false;
  // One flag per parameter, 1 unless the design check lists its column as dependent. Those columns
  // count from 1, so column 3 clears element 2.
  std::vector<char> independent(static_cast<std::size_t>(job.npar), 1);
  for (const stats::Dependence& d : results.design.dependent) {
    independent[static_cast<std::size_t>(d.column - 1)] = 0;
  }
  if (engine::goes_straight(job)) {
    // beyond the hybrid method's sizes: Newton's method from the counts, the hybrid
    // method only should that find no maximum
    trace.scoring_begins();
    FitResult straight = engine::fit_job_straight(job, independent, default_threads());
    trace.scoring_ends(straight);
    // Tested before ok(), so that a lack of storage ends the fit here and is not taken for a
    // missing maximum, which would send the job on to the hybrid method.
    if (straight.short_of_storage) throw std::bad_alloc();
    if (straight.ok()) {
      results.fit = std::move(straight);
      fitted = true;
    }
  }
  if (!fitted) {
    engine::Start start;
    start.beta = job.beta.data();
    // The job's own beta is the starting point, and work is the caller's storage, kept after this
    // call when a bootstrap is asked for.
    results.fit = engine::fitjob(engine::main_problem(job), start, work, &trace);
    if (results.fit.short_of_storage) throw std::bad_alloc();
    if (job.nboot == 0) work.release_scoring();  // the check below takes storage of its own
    // a complete table's scoring that stopped away from the maximum gives way
    // to Newton's fit from its estimates
    engine::Recheck rc = engine::recheck_scoring(job, results.fit, independent, default_threads());
    if (rc.short_of_storage) throw std::bad_alloc();
    if (rc.away) {
      results.fit = std::move(rc.fit);
      const std::string w = away_warning(rc.cell, rc.scored, rc.maximum);
      results.notes.push_back(w);
      results.warnings.push_back(w);
    }
  }
  // The tests from here on come after the recheck, so they judge the fit that is kept and not a
  // scoring it replaced.
  const FitResult& r = results.fit;
  if (r.ipf_capped) {
    results.notes.push_back(ipf_cap_note());
    results.warnings.push_back(ipf_cap_warning());
  }
  if (r.score_capped()) {
    results.notes.push_back(score_cap_note(r.nscore));
    results.warnings.push_back(score_cap_warning(r.nscore));
  }
  // Reaching an iteration bound only adds a note and a warning; it is a nonzero fault that makes
  // the fit fail, and results.fit then still holds the fault number for the status section of a
  // document.
  if (r.fault != 0) {
    if (print) report::print_fault(r.fault);
    return false;
  }
  results.fitted = true;
  return true;
}

void fit_summary(const JobData& job, const FitResult& r) {
  const io::Widths w = io::widths_for(job.nx, job.nj, job.npar);
  const double mean = mean_cell_size(r.total, job.nj);
  // One format writes both lines, the slash parting them, so the values must follow in its order:
  // label, total, label, mean.
  io::Formatted("(1x,a," + io::fit_width("i6", w, r.total) + "/1x,a," +
                io::fit_width("f9.2", w, mean) + "/)")
      .lit(" Total of cell counts    = ")
      .i(r.total)
      .lit(" Mean observed cell size = ")
      .d(mean);
  io::Formatted("(1x,a," + io::fit_width("i3", w, r.rank) + ")")
      .lit(" Rank of design matrix   = ")
      .i(r.rank);
}

Outcome fitreports(const JobData& job, Results& results, bool print) {
  const FitResult& r = results.fit;
  const io::Widths widths = io::widths_for(job.nx, job.nj, job.npar);
  for (const std::string& w : stats::fit_warnings(job, r, results.design)) {
    results.notes.push_back(w);
    results.warnings.push_back(w);
  }
  // Stays 0 when the job has no collapse. The collapse is done before the printing, but its
  // failure is held back until the reports of the fit itself are out.
  int collapse = 0;
  if (job.ncoll != 0) {
    results.coll.assign(IMAX, 0.0);
    collapse = stats::collapsetable(job.ncoll, job.scatter.data(), r.xfit.data(), job.nx,
                                    results.ncell, results.coll.data());
  }
  if (print) {
    fit_summary(job, r);
    report::printgof(r.df, r.xsq, r.gsq, r.ftsq, widths);
    report::printobserved(job.nj, job.obs.data(), r.yfit.data(), widths);
    if (job.ifull != 0) report::printfull(job.nx, r.xfit.data(), widths);
    report::printparams(job.npar, job.sel.data(), r.cov.data(), r.beta.data(), job.labels.data(),
                        job.ncolc - 1, widths);
    if (job.icov != 0) report::printcov(job.npar, job.sel.data(), r.cov.data(), widths);
  }
  if (job.ncoll != 0) {
    // The stop leaves results.collapsed unset, so the table in results.coll must not be read as a
    // result. The outcome carries the line of the collapse statement.
    if (collapse != 0) {
      if (print) report_scatter_stop();
      return Outcome{Ending::stopped, job.line_collapse, scatter_stop_message(results.ncell),
                     "stop"};
    }
    results.collapsed = true;
    if (print) {
      report::printcollapsed(results.ncell, results.coll.data(), widths);
      report::oddspropreport(results.coll.data(), job.iodds, job.oddscell, job.iprop, job.icase,
                             job.propij, widths);
    }
  }
  return Outcome{};
}

}  // namespace tabfit::driver
