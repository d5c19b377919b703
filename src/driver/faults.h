// The messages of the fitting faults, and the notes written when an iteration
// bound ends a fit step before it has converged.
#ifndef TABFIT_DRIVER_FAULTS_H
#define TABFIT_DRIVER_FAULTS_H

namespace tabfit::driver {

// The records of fault code ifault (1..5); other codes write nothing.
void print_fault(int ifault);

// The IPF sweeps of `steps` maximisation steps were cut at their bound.
void report_ipf_cap(int steps);

// Scoring ended at its iteration bound without converging.
void report_score_cap(int iterations);

}  // namespace tabfit::driver

#endif
