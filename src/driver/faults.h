// The records of the run's stops, and the notes written when an iteration
// bound ends a fit step before it has converged.
#ifndef TABFIT_DRIVER_FAULTS_H
#define TABFIT_DRIVER_FAULTS_H

namespace tabfit::driver {

// The bound on the IPF sweeps of the EM fit ended it.
void report_ipf_cap();

// Scoring ended at its iteration bound without converging.
void report_score_cap(int iterations);

// The stops: a scatter value above IMAX, more than BOOTMAX samples.
void report_scatter_stop();
void report_bootmax_stop();

// The bootstrap is not run: samples times total of counts above the bound.
void report_boot_draws();

}  // namespace tabfit::driver

#endif
