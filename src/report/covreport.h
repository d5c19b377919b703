// The covariance matrix of the estimates, npar x npar, in blocks of at most six
// columns, rows and columns labelled by their design column numbers sel; cov
// by columns with leading dimension npar.
#ifndef TABFIT_REPORT_COVREPORT_H
#define TABFIT_REPORT_COVREPORT_H

namespace tabfit::report {

void printcov(int npar, const int* sel, const double* cov);

}  // namespace tabfit::report

#endif
