// The bootstrap: nboot multinomial samples of the observed table, each refitted
// (EM, starting values and scoring, or EM alone), and the summary: percentiles
// of the likelihood-ratio chi-square, and means, standard errors and 95% limits
// of the collapsed cells, the log odds ratio and the proportion.
//   bootstrap: job as the main fit left it (its reports printed: the refits
//   reuse the job data freely), work the fit's storage, seeds the run's
//   generator, observer (if any) told of every sample done. Returns
//     0  the samples drawn, refitted and summarised;
//     1  nboot outside 1..BOOTMAX, or the collapse sizes beyond their storage
//        (ncoll above 100, a scatter value above IMAX): nothing done.
//   Refit faults are not examined: every refit enters the summary as it is.
//   indexsort(n, a, idx): idx(1..n) (1-based values) orders a ascending.
//   percentile_position(nboot, column): the sample position (1..nboot in the
//   sorted order) shown in column 1..7 (1%, 2.5%, 5%, 50%, 95%, 97.5%, 99%) of
//   the percentile line; positions beyond the samples are brought into 1..nboot.
//   mean_and_se(v, n, mean, se): the mean of v(1..n) (their sum in order over
//   n) and its bootstrap standard error, the square root of the sum of squared
//   deviations over n - 1; 0 for a single value, which shows no spread.
#ifndef TABFIT_BOOT_BOOTSTRAP_H
#define TABFIT_BOOT_BOOTSTRAP_H

#include "boot/random.h"
#include "core/jobdata.h"
#include "fit/workspace.h"

namespace tabfit::boot {

// Told of each sample once it is refitted (the job driver shows progress).
class SampleObserver {
 public:
  virtual ~SampleObserver() = default;
  virtual void sample_done(int done, int total) = 0;
};

int bootstrap(JobData& job, fit::FitWork& work, Seeds& seeds, SampleObserver* observer = nullptr);
void indexsort(int n, const double* a, int* idx);

constexpr int kPercentileColumns = 7;
int percentile_position(int nboot, int column);

void mean_and_se(const double* v, int n, double& mean, double& se);

// The 95% limits mean -/+ 1.96 se the summary shows.
struct Limits {
  double lower, upper;
};
Limits normal_limits(double mean, double se);

// The likelihood-ratio chi-square shown in column 1..7 of the percentile line
// of a bootstrap that has run.
double percentile_value(const JobData& job, int column);

}  // namespace tabfit::boot

#endif
