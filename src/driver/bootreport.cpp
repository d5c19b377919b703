/*
 * Writes the bootstrap's trace and summary as fixed-width records. print_bootstrap takes the
 * widths from the job's sizes and calls one printer for each part asked for, the percentiles first
 * and the number of samples last. The cells, the odds ratio and the proportion each get their
 * limits from a mean and a standard error through normal_limits. BootTrace writes the lines of the
 * run and its samples itself and hands the refits' iteration events to its IterationTrace.
 */
#include "driver/bootreport.h"

#include <cmath>
#include <string>
#include <vector>

#include "io/fields.h"
#include "io/record.h"
#include "report/oddsprop.h"

namespace tabfit::driver {

namespace {

using boot::BootResult;
using boot::kPercentileColumns;
using boot::Limits;
using boot::normal_limits;
using boot::percentile_value;

// With Widths::grow the seven percentiles share the width of the widest; the
// columns of the collapsed cells each take the width of their widest figure,
// and the odds ratio's two lines keep their columns one above the other.
void print_percentiles(const BootResult& r, io::Widths w) {
  io::blank();
  io::List().lit(" Bootstrap percentiles for LR chi-square--------");
  io::List().lit("    1%   2.5%     5%    50%    95%  97.5%    99%");
  io::List().lit(" -----------------------------------------------");
  double value[kPercentileColumns];
  // percentile_value counts its columns from 1, the array from 0: column 1, the 1% point, goes to
  // value[0].
  for (int col = 1; col <= kPercentileColumns; ++col) value[col - 1] = percentile_value(r, col);
  const std::string field = io::fit_width("f7.1", w, value, kPercentileColumns);
  io::Formatted("(" + io::group(std::vector<std::string>(kPercentileColumns, field)) + ")")
      .dbls(value, kPercentileColumns);
}

void print_collapsed(const BootResult& r, io::Widths w) {
  io::blank();
  io::List().lit(" Bootstrap mean    S.E.   95% CL-----------");
  io::blank();
  // The figures are gone through twice: a column must see all its figures before its width is
  // known, and only then can the first row be written.
  io::Column mean_col("f9.2", w), se_col("f9.2", w), lower_col("f9.2", w), upper_col("f9.2", w);
  for (int i = 1; i <= r.ncell; ++i) {
    const Limits l = normal_limits(r.cell_mean[i - 1], r.cell_se[i - 1]);
    mean_col.add(r.cell_mean[i - 1]);
    se_col.add(r.cell_se[i - 1]);
    lower_col.add(l.lower);
    upper_col.add(l.upper);
  }
  // ncell is the largest cell number, so a field that holds it holds every index. The format is
  // built once and serves all rows.
  const std::string row =
      "(a1," + io::fit_width("i2", w, r.ncell) + ",a2," +
      io::group({mean_col.field(), se_col.field(), lower_col.field(), upper_col.field()}, "",
                ",1x") +
      ")";
  for (int i = 1; i <= r.ncell; ++i) {
    const double mean = r.cell_mean[i - 1];
    const double se = r.cell_se[i - 1];
    const Limits l = normal_limits(mean, se);
    io::Formatted(row).lit("[").i(i).lit("] ").d(mean).d(se).d(l.lower).d(l.upper);
  }
}

void rule() { io::List().lit("-------------------------------------------"); }

void print_oddsratio(const BootResult& r, io::Widths w) {
  const Limits l = normal_limits(r.lor_mean, r.lor_se);
  const double log_figures[4] = {r.lor_mean, r.lor_se, l.lower, l.upper};
  // The limits are found on the log scale and then exponentiated, so those of the odds ratio are
  // not symmetric about it: a log of 0 with limits -0.69 and 0.69 gives about 1, 0.5 and 2.
  const double figures[3] = {std::exp(r.lor_mean), std::exp(l.lower), std::exp(l.upper)};
  // The odds ratio's figures stand under the log's: mean, (no S.E.), limits.
  const double mean_col[2] = {log_figures[0], figures[0]};
  const double lower_col[2] = {log_figures[2], figures[1]};
  const double upper_col[2] = {log_figures[3], figures[2]};
  const std::string mean = io::fit_width("f9.2", w, mean_col, 2);
  io::Column se_col("f9.2", w);
  se_col.add(r.lor_se);
  const std::string se = se_col.field();
  const std::string lower = io::fit_width("f9.2", w, lower_col, 2);
  const std::string upper = io::fit_width("f9.2", w, upper_col, 2);
  // The odds ratio has no standard error, so its line skips that column and the blank on each
  // side: a width of 9 gives 11x. The skip follows the fitted width, or the limits would no longer
  // stand under those of the log.
  const std::string skip = std::to_string(se_col.width() + 2) + "x";
  rule();
  io::Formatted("(a5," + io::group({mean, se, lower, upper}, "", ",1x") + ")")
      .lit("logOR")
      .dbls(log_figures, 4);
  io::Formatted("(a5," + mean + "," + skip + "," + io::group({lower, upper}, "", ",1x") + ")")
      .lit("   OR")
      .dbls(figures, 3);
  rule();
}

void print_proportion(const JobData& job, const BootResult& r) {
  const Limits l = normal_limits(r.prop_mean, r.prop_se);
  const double figures[4] = {r.prop_mean, r.prop_se, l.lower, l.upper};
  // iprop is tested first, so a job that sets both iprop and icase gets form 1.
  report::printproportion(job.iprop != 0 ? 1 : 2, job.propij, figures, 4,
                          io::widths_for(job.nx, job.nj, job.npar));
  rule();
}

}  // namespace

BootTrace::BootTrace(int iprint, boot::SampleObserver* progress)
    : iprint_(iprint), progress_(progress), iterations_(iprint) {}

void BootTrace::run_begins(bool by_scoring) {
  if (iprint_ < 1) return;
  if (by_scoring) {
    io::List().lit("Bootstrap fitting by score algorithm");
  } else {
    io::List().lit("Bootstrap fitting by EM algorithm");
  }
}

void BootTrace::sample_drawn(int sample, const double* counts, int nj) {
  if (iprint_ < 1) return;
  io::List().lit("Bootstrap sample #").i(sample);
  io::List().dbls(counts, nj);
  io::blank();
}

// No print level is tested here: progress is told of each sample even when the trace is silent.
void BootTrace::sample_done(int done, int total) {
  if (progress_ != nullptr) progress_->sample_done(done, total);
}

// The events of the refits are passed on without a test of iprint_, as iterations_ was given the
// same level when it was built.
void BootTrace::filter_checked(const fit::TraceShape& s) { iterations_.filter_checked(s); }

void BootTrace::scaling_iteration(const fit::TraceShape& s, int nscal) {
  iterations_.scaling_iteration(s, nscal);
}

void BootTrace::em_iteration(const fit::TraceShape& s, int nem, const double* xfit) {
  iterations_.em_iteration(s, nem, xfit);
}

void BootTrace::ipf_iteration(const fit::TraceShape& s, int nipf, const double* xfit) {
  iterations_.ipf_iteration(s, nipf, xfit);
}

void BootTrace::score_iteration(const fit::TraceShape& s, int nscore, const double* bcur,
                                const double* mu) {
  iterations_.score_iteration(s, nscore, bcur, mu);
}

void print_bootstrap(const JobData& job, const BootResult& r) {
  const io::Widths w = io::widths_for(job.nx, job.nj, job.npar);
  print_percentiles(r, w);
  if (job.ncoll != 0) print_collapsed(r, w);
  if (job.iodds != 0) print_oddsratio(r, w);
  if (job.iprop != 0 || job.icase != 0) print_proportion(job, r);
  io::blank();
  io::List().lit(" No. of bootstrap samples= ").i(r.samples);
}

}  // namespace tabfit::driver
