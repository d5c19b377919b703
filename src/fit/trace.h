// The records of the fitting trace: the heading of a step (" EM  Iteration ",
// " IPF Iteration ", " Scoring Iteration " and its number under "(a,i3)") and
// a row of values ten to a line under "(10(f7.1,1x))". In a job larger than
// 100 cells or parameters (Widths::grow) the number and the values widen as
// needed, all values of one record to one width.
#ifndef TABFIT_FIT_TRACE_H
#define TABFIT_FIT_TRACE_H

#include <cstddef>

#include "io/fields.h"
#include "io/record.h"

namespace tabfit::fit {

template <std::size_t N>
void trace_heading(const char (&title)[N], int step, io::Widths w) {
  io::Formatted("(a," + io::fit_width("i3", w, step) + ")").lit(title).i(step);
}

void trace_values(const double* v, int n, io::Widths w);

}  // namespace tabfit::fit

#endif
