// The bootstrap: nboot multinomial samples of the observed table, each refitted
// (EM, starting values and scoring, or EM alone), and the summary: percentiles
// of the likelihood-ratio chi-square, and means, standard errors and 95% limits
// of the collapsed cells, the log odds ratio and the proportion.
//   bootstrap: job the job's data, main the main fit's result (the first
//   refit starts from its fitted table, each later one from the one before
//   it), work the fit's storage (the main fit's: the refits take the design
//   its EM fit prepared), seeds the run's generator, observer (if any) told
//   as the run begins, of every sample drawn and done, and of the refits'
//   steps and scoring iterations (their EM fits are not traced). Returns
//     0  the samples drawn, refitted and summarised in out;
//     1  nboot outside 1..BOOTMAX, or the collapse sizes beyond their storage
//        (ncoll above kMaxCells, a scatter value above IMAX): nothing done.
//   Every refit enters the summary as it is; out.failed counts those that
//   ended in a fault or at an iteration bound, or with a statistic that is
//   not finite. Storage that cannot be had, a refit's included, is
//   std::bad_alloc: no refit is counted as failed for want of it.
//   indexsort(n, a, idx): idx(1..n) (1-based values) orders a ascending.
//   percentile_position(nboot, column): the sample position (1..nboot in the
//   sorted order) shown in column 1..7 (1%, 2.5%, 5%, 50%, 95%, 97.5%, 99%) of
//   the percentile line; positions beyond the samples are brought into 1..nboot.
//   mean_and_se(v, n, mean, se): the mean of v(1..n) (their sum in order over
//   n) and its bootstrap standard error, the square root of the sum of squared
//   deviations over n - 1; 0 for a single value, which shows no spread.
#ifndef TABFIT_BOOT_BOOTSTRAP_H
#define TABFIT_BOOT_BOOTSTRAP_H

#include <vector>

#include "boot/random.h"
#include "core/fitresult.h"
#include "core/jobdata.h"
#include "engine/fitjob.h"

namespace tabfit::boot {

// Told as the run begins (refits by scoring or by EM alone), as each sample is
// drawn (its number and counts, nj of them) and once it is refitted (the job
// driver shows progress), and as a FitObserver of the refits.
class SampleObserver : public engine::FitObserver {
 public:
  virtual void run_begins(bool by_scoring) { (void)by_scoring; }
  virtual void sample_drawn(int sample, const double* counts, int nj) {
    (void)sample;
    (void)counts;
    (void)nj;
  }
  virtual void sample_done(int done, int total) {
    (void)done;
    (void)total;
  }
};

// What the bootstrap found.
struct BootResult {
  int samples = 0;          // nboot
  bool by_scoring = true;   // refits by EM, starting values and scoring (else EM alone)
  int em_limit = 0;         // EM iterations each refit allowed
  int failed = 0;           // refits ended by a fault or an iteration bound, or not finite
  std::vector<double> gsq;  // likelihood-ratio chi-square of each sample
  std::vector<int> order;   // 1-based sample numbers ordering gsq ascending
  int ncell = 0;            // cells of the collapsed table
  std::vector<double> cell_mean, cell_se;  // per collapsed cell
  double lor_mean = 0.0, lor_se = 0.0;     // log odds ratio (with an odds statement)
  double prop_mean = 0.0, prop_se = 0.0;   // proportion (with a prop or case statement)
};

int bootstrap(const JobData& job, const FitResult& main, engine::Work& work, Seeds& seeds,
              BootResult& out, SampleObserver* observer = nullptr);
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
double percentile_value(const BootResult& r, int column);

}  // namespace tabfit::boot

#endif
