// The collapsed table and its two statistics, for the fit's report, its JSON
// document and every bootstrap sample.
//   collapsetable: coll(1..100) and ncell (the largest scatter value) of the
//   fitted complete table xfit(1..nx); a scatter value of 0 or below leaves
//   its complete cell out, and entries beyond the nx cells add nothing. Returns
//     0  success;
//     1  ncoll outside 0..kMaxCells: nothing is touched;
//     2  a scatter value above IMAX = 100: ncell is the largest value up to the
//        first such one and coll is all 0 (the caller ends the run).
//   logoddsratio: log(((a d) / b) / c) of the cells oddscell, 0.5 added to all
//   four when one of them is exactly 0.
//   proportion: kind 1 (the prop statistic) a / (a + b), kind 2 (the case
//   statistic) 2a / (2a + b) of the cells propij; 0 when the denominator is 0
//   (two empty cells).
//   Cell numbers are 1-based; one outside 1..100 (which the statements refuse)
//   reads as an empty cell.
#ifndef TABFIT_STATS_COLLAPSE_H
#define TABFIT_STATS_COLLAPSE_H

namespace tabfit::stats {

int collapsetable(int ncoll, const int* scatter, const double* xfit, int nx, int& ncell,
                  double* coll);
double logoddsratio(const double* t, const int* oddscell);
double proportion(const double* t, const int* propij, int kind);

}  // namespace tabfit::stats

#endif
