// The records of the bootstrap's summary.
#include <cmath>

#include "boot/bootstrap.h"
#include "io/record.h"
#include "report/oddsprop.h"

namespace tabfit::boot {

namespace {

// Reads through r.order and r.gsq, so both must be filled. The percentages are upper-tail shares,
// so the values never rise from left to right: with 1000 samples the 1% column shows the 990th
// smallest statistic and the 99% column the 11th.
void print_percentiles(const BootResult& r) {
  io::blank();
  io::List().lit(" Bootstrap percentiles for LR chi-square--------");
  io::List().lit("    1%   2.5%     5%    50%    95%  97.5%    99%");
  io::List().lit(" -----------------------------------------------");
  double value[kPercentileColumns];
  for (int col = 1; col <= kPercentileColumns; ++col) value[col - 1] = percentile_value(r, col);
  io::Formatted("(7f7.1)").dbls(value, kPercentileColumns);
}

void print_collapsed(const BootResult& r) {
  io::blank();
  io::List().lit(" Bootstrap mean    S.E.   95% CL-----------");
  io::blank();
  for (int i = 1; i <= r.ncell; ++i) {
    const double mean = r.cell_mean[i - 1];
    const double se = r.cell_se[i - 1];
    const Limits l = normal_limits(mean, se);
    io::Formatted("(a1,i2,a2,4(f9.2,1x))")
        .lit("[")
        .i(i)
        .lit("] ")
        .d(mean)
        .d(se)
        .d(l.lower)
        .d(l.upper);
  }
}

void rule() { io::List().lit("-------------------------------------------"); }

void print_oddsratio(const BootResult& r) {
  const Limits l = normal_limits(r.lor_mean, r.lor_se);
  rule();
  io::Formatted("(a5,4(f9.2,1x))").lit("logOR").d(r.lor_mean).d(r.lor_se).d(l.lower).d(l.upper);
  // The limits are exponentials of the log limits, so they are not symmetric about OR. The 11x
  // skips the S.E. column and keeps both limits under those of the logOR row.
  io::Formatted("(a5,f9.2,11x,2(f9.2,1x))")
      .lit("   OR")
      .d(std::exp(r.lor_mean))
      .d(std::exp(l.lower))
      .d(std::exp(l.upper));
  rule();
}

void print_proportion(const JobData& job, const BootResult& r) {
  const Limits l = normal_limits(r.prop_mean, r.prop_se);
  const double figures[4] = {r.prop_mean, r.prop_se, l.lower, l.upper};
  // A prop statement wins over a case statement, the same choice bootstrap made when it computed
  // the figures.
  report::printproportion(job.iprop != 0 ? 1 : 2, job.propij, figures, 4);
  rule();
}

}  // namespace

// Needs a bootstrap that returned 0. The conditions match those under which bootstrap fills each
// group of figures; the others would print as zeros.
void print_bootstrap(const JobData& job, const BootResult& r) {
  print_percentiles(r);
  if (job.ncoll != 0) print_collapsed(r);
  if (job.iodds != 0) print_oddsratio(r);
  if (job.iprop != 0 || job.icase != 0) print_proportion(job, r);
  io::blank();
  io::List().lit(" No. of bootstrap samples= ").i(r.samples);
}

}  // namespace tabfit::boot
