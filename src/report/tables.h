// The observed table (observed, fitted, Freeman-Tukey deviate per cell) and
// the full table (fitted count of every complete cell).
#ifndef TABFIT_REPORT_TABLES_H
#define TABFIT_REPORT_TABLES_H

namespace tabfit::report {

void printobserved(int nj, const double* obs, const double* yfit);
void printfull(int nx, const double* xfit);

}  // namespace tabfit::report

#endif
