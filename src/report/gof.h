// The goodness-of-fit block of the report.
//   printgof: the statistics (stats/gof) with their P values and df; with
//   Widths::grow the three statistics share one width, the widest needs, and
//   df its own.
#ifndef TABFIT_REPORT_GOF_H
#define TABFIT_REPORT_GOF_H

#include "io/fields.h"

namespace tabfit::report {

void printgof(int df, double xsq, double gsq, double ftsq, io::Widths w = io::Widths::fixed);

}  // namespace tabfit::report

#endif
