// The covariance matrix of the estimates, npar x npar, in blocks of at most six
// columns, rows and columns labelled by their design column numbers sel; cov
// by columns with leading dimension npar. With Widths::grow the column numbers
// widen to the widest of them, in the row labels and in the headings, and each
// heading gives up the blanks the wider number takes, so that it stays over its
// column of values.
#ifndef TABFIT_REPORT_COVREPORT_H
#define TABFIT_REPORT_COVREPORT_H

#include "io/fields.h"

namespace tabfit::report {

void printcov(int npar, const int* sel, const double* cov, io::Widths w = io::Widths::fixed);

}  // namespace tabfit::report

#endif
