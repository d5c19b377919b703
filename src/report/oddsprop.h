// The odds ratio of four cells and the proportion of two cells of a collapsed
// table, and the records that show them, for the fit and for the bootstrap.
//   logoddsratio: log(((a d) / b) / c) of the cells oddscell, 0.5 added to all
//   four when one of them is exactly 0.
//   proportion: kind 1 (the prop statistic) a / (a + b), kind 2 (the case
//   statistic) 2a / (2a + b) of the cells propij; 0 when the denominator is 0
//   (two empty cells).
//   Cell numbers are 1-based; one outside 1..100 (which the statements refuse)
//   reads as an empty cell.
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

double logoddsratio(const double* t, const int* oddscell);
double proportion(const double* t, const int* propij, int kind);

void oddspropreport(const double* coll, int iodds, const int* oddscell, int iprop, int icase,
                    const int* propij, io::Widths w = io::Widths::fixed);
void printproportion(int kind, const int* propij, const double* figures, int nfigures,
                     io::Widths w = io::Widths::fixed);

}  // namespace tabfit::report

#endif
