// The parameter estimates: estimate, standard error sqrt(cov(i, i)),
// exp(estimate) and its 95% limits exp(beta -/+ 1.96 se) (1.96 held in single
// precision), numbered and named by the design column sel(i) they came from.
#ifndef TABFIT_REPORT_PARAMS_H
#define TABFIT_REPORT_PARAMS_H

#include "core/limits.h"
#include "io/fields.h"

namespace tabfit::report {

// The figures of parameter i (1-based) that its row shows.
struct ParamFigures {
  double estimate, se, exp, lower, upper;
};
// cov: npar x npar by columns, leading dimension npar.
ParamFigures param_figures(int npar, const double* cov, const double* beta, int i);

// labels: the term names of design columns 1..columns, LABELLEN characters
// each; a column beyond them has no name. With Widths::grow each column
// (numbers, estimates, ..., upper limits) takes the width of its widest figure;
// the heading stays as it is.
void printparams(int npar, const int* sel, const double* cov, const double* beta,
                 const char* labels, int columns, io::Widths w = io::Widths::fixed);

}  // namespace tabfit::report

#endif
