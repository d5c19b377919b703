// The collapsed table: fitted complete-table counts summed by the scatter
// vector.
//   collapsetable: coll(1..100) and ncell (the largest scatter value) of the
//   fitted complete table xfit(1..nx); a scatter value of 0 or below leaves
//   its complete cell out, and entries beyond the nx cells add nothing. Returns
//     0  success;
//     1  ncoll outside 0..kMaxCells: nothing is touched;
//     2  a scatter value above IMAX = 100: ncell is the largest value up to the
//        first such one and coll is all 0 (the caller ends the run).
//   printcollapsed: its heading and cells 1..ncell; with Widths::grow the cell
//   numbers and the sums each take the width of the widest of them.
#ifndef TABFIT_REPORT_COLLAPSE_H
#define TABFIT_REPORT_COLLAPSE_H

#include "io/fields.h"

namespace tabfit::report {

int collapsetable(int ncoll, const int* scatter, const double* xfit, int nx, int& ncell,
                  double* coll);
void printcollapsed(int ncell, const double* coll, io::Widths w = io::Widths::fixed);

}  // namespace tabfit::report

#endif
