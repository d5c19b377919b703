// The bootstrap: nboot multinomial samples of the observed table, each refitted
// (EM, starting values and scoring, or EM alone), and the summary: percentiles
// of the likelihood-ratio chi-square, and means, standard errors and 95% limits
// of the collapsed cells, the log odds ratio and the proportion.
//   More than BOOTMAX = 1000 samples writes its message and stops the run
//   (throws RunStop). Reuses the job data freely: every report of the main fit
//   has been printed.
//   indexsort(n, a, idx): idx(1..n) (1-based values) orders a ascending.
#ifndef TABFIT_BOOT_BOOTSTRAP_H
#define TABFIT_BOOT_BOOTSTRAP_H

#include "driver/jobdata.h"

namespace tabfit::boot {

void bootstrap(JobData& job);
void indexsort(int n, const double* a, int* idx);

}  // namespace tabfit::boot

#endif
