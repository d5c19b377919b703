// The fitting trace as the report prints it: the records of the iterations a
// fit hands to its observer (fit/trace.h).
//   trace_heading: the heading of a step (" EM  Iteration ", " IPF Iteration ",
//   " Scoring Iteration ") and its number under "(a,i3)"; trace_values: a row
//   of values ten to a line under "(10(f7.1,1x))". In a job larger than 100
//   cells or parameters (Widths::grow) the number and the values widen as
//   needed, all values of one record to one width.
//   IterationTrace: at print level 1 and above the filter check, the scaling
//   passes, the EM iterations and the scoring passes; at level 2 also every
//   IPF sweep, each followed by a rule. Level 0 prints nothing.
#ifndef TABFIT_DRIVER_TRACE_H
#define TABFIT_DRIVER_TRACE_H

#include <cstddef>

#include "engine/fitjob.h"
#include "fit/trace.h"
#include "io/fields.h"
#include "io/record.h"

namespace tabfit::driver {

template <std::size_t N>
void trace_heading(const char (&title)[N], int step, io::Widths w) {
  io::Formatted("(a," + io::fit_width("i3", w, step) + ")").lit(title).i(step);
}

void trace_values(const double* v, int n, io::Widths w);

class IterationTrace : public engine::FitObserver {
 public:
  explicit IterationTrace(int iprint) : iprint_(iprint) {}
  void filter_checked(const fit::TraceShape& s) override;
  void scaling_iteration(const fit::TraceShape& s, int nscal) override;
  void em_iteration(const fit::TraceShape& s, int nem, const double* xfit) override;
  void ipf_iteration(const fit::TraceShape& s, int nipf, const double* xfit) override;
  void score_iteration(const fit::TraceShape& s, int nscore, const double* bcur,
                       const double* mu) override;

 protected:
  int level() const { return iprint_; }

 private:
  int iprint_;
};

}  // namespace tabfit::driver

#endif
