// The collapsed table of the report (computed by stats/collapse).
//   printcollapsed: its heading and cells 1..ncell; with Widths::grow the cell
//   numbers and the sums each take the width of the widest of them.
#ifndef TABFIT_REPORT_COLLAPSE_H
#define TABFIT_REPORT_COLLAPSE_H

#include "io/fields.h"

namespace tabfit::report {

void printcollapsed(int ncell, const double* coll, io::Widths w = io::Widths::fixed);

}  // namespace tabfit::report

#endif
