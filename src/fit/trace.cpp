/*
 * Prints values ten to a line, one width fitting them all.
 */
#include "fit/trace.h"

#include <string>

namespace tabfit::fit {

void trace_values(const double* v, int n, io::Widths w) {
  io::Formatted("(10(" + io::fit_width("f7.1", w, v, n) + ",1x))").dbls(v, n);
}

}  // namespace tabfit::fit
