// The bootstrap: nboot multinomial samples of the observed table, each refitted
// (EM, starting values and scoring, or EM alone), and the summary: percentiles
// of the likelihood-ratio chi-square, and means, standard errors and 95% limits
// of the collapsed cells, the log odds ratio and the proportion.
//   More than BOOTMAX = 1000 samples writes its message and stops the run
//   (throws RunStop). Reuses the job data freely: every report of the main fit
//   has been printed.
//   indexsort(n, a, idx): idx(1..n) (1-based values) orders a ascending.
//   percentile_position(nboot, column): the sample position (1..nboot in the
//   sorted order) shown in column 1..7 (1%, 2.5%, 5%, 50%, 95%, 97.5%, 99%) of
//   the percentile line; positions beyond the samples are brought into 1..nboot.
#ifndef TABFIT_BOOT_BOOTSTRAP_H
#define TABFIT_BOOT_BOOTSTRAP_H

#include "driver/jobdata.h"

namespace tabfit::boot {

void bootstrap(JobData& job);
void indexsort(int n, const double* a, int* idx);

constexpr int kPercentileColumns = 7;
int percentile_position(int nboot, int column);

}  // namespace tabfit::boot

#endif
