// The messages of the fitting faults, and the notes written when an iteration
// bound ends a fit step before it has converged.
#ifndef TABFIT_DRIVER_FAULTS_H
#define TABFIT_DRIVER_FAULTS_H

namespace tabfit::driver {

// The records of fault code ifault (1..5); other codes write nothing.
void print_fault(int ifault);

// The bound on the IPF sweeps of the EM fit ended it (emfit's ipf_capped).
void report_ipf_cap(int capped);

// Scoring ended at its iteration bound without converging.
void report_score_cap(int iterations);

}  // namespace tabfit::driver

#endif
