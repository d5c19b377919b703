// The records that show the odds ratio and the proportion of a collapsed
// table (computed by stats/collapse), for the fit and for the bootstrap.
//   oddspropreport: the fit's odds ratio (iodds) and proportion (iprop, else
//   icase), each between two rules.
//   printproportion: the block that draws a proportion as a fraction: a blank
//   line, the numerator label ([i], or 2*[i]), the bar and the figures, the
//   denominator label ([i]+[j], or 2*[i]+[j]) and a blank line. figures: the
//   statistic alone (nfigures 1, the fit's report), or its bootstrap mean with
//   standard error and 95% limits (nfigures 4).
//   With Widths::grow a cell number or a figure too wide for its field widens
//   that field alone.
#ifndef TABFIT_REPORT_ODDSPROP_H
#define TABFIT_REPORT_ODDSPROP_H

#include "io/fields.h"

namespace tabfit::report {

void oddspropreport(const double* coll, int iodds, const int* oddscell, int iprop, int icase,
                    const int* propij, io::Widths w = io::Widths::fixed);
void printproportion(int kind, const int* propij, const double* figures, int nfigures,
                     io::Widths w = io::Widths::fixed);

}  // namespace tabfit::report

#endif
