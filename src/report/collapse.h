// The collapsed table: fitted complete-table counts summed by the scatter
// vector, with one odds ratio and one proportion of its cells on request.
//   collapsetable: coll(1..100) and ncell (the largest scatter value); prints
//   the table. A scatter value above IMAX = 100 writes its message and stops
//   the run (throws RunStop).
//   logoddsratio: log(((a d) / b) / c) of the cells oddscell, 0.5 added to all
//   four when one of them is exactly 0.
//   proportion: kind 1 a / (a + b), otherwise 2a / (2a + b); 0 when the
//   denominator is 0 (two empty cells).
//   Cell numbers are 1-based and lie in 1..100 (the statements refuse others).
#ifndef TABFIT_REPORT_COLLAPSE_H
#define TABFIT_REPORT_COLLAPSE_H

namespace tabfit::report {

void collapsetable(int ncoll, const int* scatter, const double* xfit, int& ncell, double* coll);
void oddspropreport(const double* coll, int iodds, const int* oddscell, int iprop, int icase,
                    const int* propij);
double logoddsratio(const double* t, const int* oddscell);
double proportion(const double* t, const int* propij, int kind);

}  // namespace tabfit::report

#endif
