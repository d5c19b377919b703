/*
 * Turns the callbacks of a running fit into report records, each override testing the print level
 * first and the EM, IPF and scoring ones then taking field widths from the table's shape for
 * heading and values.
 */
#include "driver/trace.h"

#include <string>

namespace tabfit::driver {

namespace {

io::Widths widths(const fit::TraceShape& s) { return io::widths_for(s.nx, s.nj, s.npar); }

}  // namespace

void trace_values(const double* v, int n, io::Widths w) {
  // The width is chosen over all n values before the first is written, so the columns line up; 23
  // values fill lines of 10, 10 and 3.
  io::Formatted("(10(" + io::fit_width("f7.1", w, v, n) + ",1x))").dbls(v, n);
}

void IterationTrace::filter_checked(const fit::TraceShape& s) {
  (void)s;
  if (iprint_ >= 1) io::List().lit(" No values out of bound in ji array ");
}

void IterationTrace::scaling_iteration(const fit::TraceShape& s, int nscal) {
  (void)s;
  if (iprint_ >= 1) io::List().lit(" Scaling iteration ").i(nscal);
}

void IterationTrace::em_iteration(const fit::TraceShape& s, int nem, const double* xfit) {
  if (iprint_ < 1) return;
  const io::Widths w = widths(s);
  trace_heading(" EM  Iteration ", nem, w);
  trace_values(xfit, s.nx, w);
  io::blank();
}

void IterationTrace::ipf_iteration(const fit::TraceShape& s, int nipf, const double* xfit) {
  if (iprint_ < 2) return;
  const io::Widths w = widths(s);
  trace_heading(" IPF Iteration ", nipf, w);
  trace_values(xfit, s.nx, w);
  io::blank();
  io::List().lit("-----------------------");
}

void IterationTrace::score_iteration(const fit::TraceShape& s, int nscore, const double* bcur,
                                     const double* mu) {
  if (iprint_ < 1) return;
  const io::Widths w = widths(s);
  trace_heading(" Scoring Iteration ", nscore, w);
  // The npar parameters and the nx values of mu go out as two records, so one large count does not
  // widen the parameters' fields.
  trace_values(bcur, s.npar, w);
  trace_values(mu, s.nx, w);
  io::blank();
}

}  // namespace tabfit::driver
