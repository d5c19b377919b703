#include "boot/bootstrap.h"

#include <algorithm>
#include <cmath>

#include "fit/emfit.h"
#include "fit/scorefit.h"
#include "fit/startpar.h"
#include "io/record.h"
#include "report/collapse.h"
#include "report/oddsprop.h"
#include "stats/gof.h"

namespace tabfit::boot {

namespace {

// Segments of this many elements or fewer are left to the final insertion sort.
constexpr int kSmallSegment = 9;
// Segments waiting on the quicksort's stack. The smaller part is always taken
// next, so at most log2(n) segments wait at once: 32 suffice for any int n.
constexpr int kStackSize = 32;

// The percentile factors of the columns 1%, 2.5%, 5%, 50%, 95%, 97.5%, 99%,
// single-precision constants.
constexpr float kPercentileFactor[kPercentileColumns] = {0.99f, 0.975f, 0.95f, 0.5f,
                                                         0.05f, 0.025f, 0.01f};

// Sum over the samples, in order, of (v(b) - mean) squared.
double squared_deviations(const double* v, int nboot, double mean) {
  double ssq = 0.0;
  for (int b = 0; b < nboot; ++b) {
    const double dev = v[b] - mean;
    ssq += dev * dev;
  }
  return ssq;
}

void print_percentiles(const JobData& job) {
  io::blank();
  io::List().lit(" Bootstrap percentiles for LR chi-square--------");
  io::List().lit("    1%   2.5%     5%    50%    95%  97.5%    99%");
  io::List().lit(" -----------------------------------------------");
  double value[kPercentileColumns];
  for (int col = 1; col <= kPercentileColumns; ++col) value[col - 1] = percentile_value(job, col);
  io::Formatted("(7f7.1)").dbls(value, kPercentileColumns);
}

void print_collapsed(const JobData& job) {
  io::blank();
  io::List().lit(" Bootstrap mean    S.E.   95% CL-----------");
  io::blank();
  for (int i = 1; i <= job.ncell; ++i) {
    const double mean = job.bmean[i - 1];
    const double se = job.bse[i - 1];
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

void print_oddsratio(const JobData& job) {
  const Limits l = normal_limits(job.lormean, job.lorse);
  rule();
  io::Formatted("(a5,4(f9.2,1x))").lit("logOR").d(job.lormean).d(job.lorse).d(l.lower).d(l.upper);
  io::Formatted("(a5,f9.2,11x,2(f9.2,1x))")
      .lit("   OR")
      .d(std::exp(job.lormean))
      .d(std::exp(l.lower))
      .d(std::exp(l.upper));
  rule();
}

void print_proportion(const JobData& job) {
  const Limits l = normal_limits(job.propmean, job.propse);
  const double figures[4] = {job.propmean, job.propse, l.lower, l.upper};
  report::printproportion(job.iprop != 0 ? 1 : 2, job.propij, figures, 4);
  rule();
}

// One refit of the current sample bobs. It starts from the fit that the one
// before it left in xfit (the main fit's, for the first sample): the EM is not
// restarted from a flat table, which saves iterations and is part of what the
// bootstrap's figures are. Fault codes are left as the fitting routines set
// them: every refit enters the summary.
void refit(JobData& job, fit::FitWork& work) {
  fit::emfit(job.maxem, job.nx, job.nj, job.npar, job.npar1, job.filter, job.bobs, job.c, job.conv,
             work.em, job.xfit, job.yfit, job.ifault, 0);
  if (job.bootsc == 0) return;
  for (int i = 0; i < job.nx; ++i) job.beta[i] = std::log(job.xfit[i]);
  fit::startpar(job.ccopy, job.nrow, job.npar, job.beta, job.ifault, work.givens);
  fit::scorefit(job.ccopy, job.nx, job.npar, job.filter, job.nj, job.bobs, job.xfit, job.yfit,
                job.beta, job.cov, job.rank, job.conv, job.ifault, job.iprint, work.score);
}

}  // namespace

Limits normal_limits(double mean, double se) { return Limits{mean - kZ95 * se, mean + kZ95 * se}; }

double percentile_value(const JobData& job, int column) {
  return job.gsqb[job.bidx[percentile_position(job.nboot, column) - 1] - 1];
}

int percentile_position(int nboot, int column) {
  const double x = static_cast<double>(nboot) * static_cast<double>(kPercentileFactor[column - 1]);
  int k = static_cast<int>(std::lround(x));
  if (column > 1) k += 1;
  // Few samples put the upper positions beyond the last one.
  return std::clamp(k, 1, std::max(nboot, 1));
}

void indexsort(int n, const double* a, int* idx) {
  for (int k = 1; k <= n; ++k) idx[k - 1] = k;
  // Value at position k (1-based) of the index, and the exchange of two positions.
  auto key = [&](int k) { return a[idx[k - 1] - 1]; };
  auto exchange = [&](int p, int q) { std::swap(idx[p - 1], idx[q - 1]); };

  if (n > kSmallSegment) {
    int stack_first[kStackSize];
    int stack_last[kStackSize];
    int top = 0;
    int first = 1;
    int last = n;
    for (;;) {
      // Median of three: order the first, middle and last elements and move
      // the median next to the first; the outer two bound the scans.
      const int mid = (first + last) / 2;
      if (key(mid) < key(first)) exchange(mid, first);
      if (key(last) < key(first)) exchange(last, first);
      if (key(last) < key(mid)) exchange(last, mid);
      exchange(mid, first + 1);
      const int pivot_index = idx[first];
      const double pivot = key(first + 1);
      int i = first + 1;
      int j = last;
      for (;;) {
        do ++i;
        while (key(i) < pivot);
        do --j;
        while (key(j) > pivot);
        if (j < i) break;
        exchange(i, j);
      }
      idx[first] = idx[j - 1];
      idx[j - 1] = pivot_index;

      // Left part first..j-1, right part i..last.
      const int nleft = j - first;
      const int nright = last - i + 1;
      if (nleft > kSmallSegment && nright > kSmallSegment) {
        if (nleft > nright) {
          stack_first[top] = first;
          stack_last[top] = j - 1;
          first = i;
        } else {
          stack_first[top] = i;
          stack_last[top] = last;
          last = j - 1;
        }
        ++top;
      } else if (nleft > kSmallSegment) {
        last = j - 1;
      } else if (nright > kSmallSegment) {
        first = i;
      } else if (top > 0) {
        --top;
        first = stack_first[top];
        last = stack_last[top];
      } else {
        break;
      }
    }
  }

  // Straight insertion over the whole index.
  for (int k = 2; k <= n; ++k) {
    const int t = idx[k - 1];
    const double v = a[t - 1];
    int p = k - 1;
    while (p >= 1 && key(p) > v) {
      idx[p] = idx[p - 1];
      --p;
    }
    idx[p] = t;
  }
}

void mean_and_se(const double* v, int n, double& mean, double& se) {
  double sum = 0.0;
  for (int b = 0; b < n; ++b) sum += v[b];
  mean = sum / static_cast<double>(n);
  const double ssq = squared_deviations(v, n, mean);
  // One sample gives no spread: the standard error is 0 then.
  se = std::sqrt(n > 1 ? ssq / static_cast<double>(n - 1) : 0.0);
}

int bootstrap(JobData& job, fit::FitWork& work, Seeds& seeds, SampleObserver* observer) {
  if (job.nboot < 1 || job.nboot > BOOTMAX || job.ncoll < 0 || job.ncoll > MAXSCAT) return 1;
  for (int i = 0; i < job.ncoll; ++i) {
    if (job.scatter[i] > IMAX) return 1;
  }

  if (job.bootsc != 0) {
    if (job.iprint >= 1) io::List().lit("Bootstrap fitting by score algorithm");
  } else {
    job.maxem = 200;
    if (job.iprint >= 1) io::List().lit("Bootstrap fitting by EM algorithm");
  }

  const int nboot = job.nboot;
  const bool want_prop = job.iprop != 0 || job.icase != 0;
  const int kind = job.iprop != 0 ? 1 : 2;

  for (int b = 1; b <= nboot; ++b) {
    drawsample(seeds, job.total, job.nj, job.cumtot, job.bobs);
    if (job.iprint >= 1) {
      io::List().lit("Bootstrap sample #").i(b);
      io::List().dbls(job.bobs, job.nj);
      io::blank();
    }

    refit(job, work);

    stats::gofstats(job.bobs, job.yfit, job.nj, job.xsq, job.gsq, job.ftsq);
    job.gsqb[b - 1] = job.gsq;

    report::collapsetable(job.ncoll, job.scatter, job.xfit, job.ncell, job.coll);
    for (int i = 1; i <= job.ncell; ++i) job.bcoll[(i - 1) * BOOTMAX + (b - 1)] = job.coll[i - 1];
    if (job.iodds != 0) job.lorb[b - 1] = report::logoddsratio(job.coll, job.oddscell);
    if (want_prop) job.propb[b - 1] = report::proportion(job.coll, job.propij, kind);
    if (observer != nullptr) observer->sample_done(b, nboot);
  }

  indexsort(nboot, job.gsqb, job.bidx);
  for (int i = 1; i <= job.ncell; ++i) {
    mean_and_se(job.bcoll + (i - 1) * BOOTMAX, nboot, job.bmean[i - 1], job.bse[i - 1]);
  }
  if (job.iodds != 0) mean_and_se(job.lorb, nboot, job.lormean, job.lorse);
  if (want_prop) mean_and_se(job.propb, nboot, job.propmean, job.propse);

  print_percentiles(job);
  if (job.ncoll != 0) print_collapsed(job);
  if (job.iodds != 0) print_oddsratio(job);
  if (want_prop) print_proportion(job);
  io::blank();
  io::List().lit(" No. of bootstrap samples= ").i(nboot);
  return 0;
}

}  // namespace tabfit::boot
