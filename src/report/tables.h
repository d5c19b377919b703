// The observed table (observed, fitted, Freeman-Tukey deviate per cell) and
// the full table (fitted count of every complete cell). With Widths::grow
// each column (cell numbers, observed, fitted, deviates) takes the width of
// its widest figure, the same for all its rows; the headings stay as they are.
#ifndef TABFIT_REPORT_TABLES_H
#define TABFIT_REPORT_TABLES_H

#include "io/fields.h"

namespace tabfit::report {

void printobserved(int nj, const double* obs, const double* yfit, io::Widths w = io::Widths::fixed);
void printfull(int nx, const double* xfit, io::Widths w = io::Widths::fixed);

}  // namespace tabfit::report

#endif
