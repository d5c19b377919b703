// The fitting trace as the fits hand it out: an observer the caller supplies,
// told of each step of the iteration with the figures of that step. The fits
// print nothing; whoever watches decides what to show and how.
//   TraceShape: the sizes of the job the figures belong to (complete cells,
//   observed cells, parameters), which set the widths of a printed trace.
//   emfit tells filter_checked once the filter is found within bounds, then
//   scaling_iteration for each scaling pass, em_iteration with the fitted
//   complete table at the start of each EM iteration and ipf_iteration with
//   it after each IPF sweep. scorefit tells score_iteration with the
//   parameters and the fitted complete table of each pass. The arrays are
//   the fit's own, valid during the call only.
#ifndef TABFIT_FIT_TRACE_H
#define TABFIT_FIT_TRACE_H

namespace tabfit::fit {

struct TraceShape {
  int nx = 0;
  int nj = 0;
  int npar = 0;
};

class IterationObserver {
 public:
  virtual ~IterationObserver() = default;
  virtual void filter_checked(const TraceShape& s) { (void)s; }
  virtual void scaling_iteration(const TraceShape& s, int nscal) {
    (void)s;
    (void)nscal;
  }
  virtual void em_iteration(const TraceShape& s, int nem, const double* xfit) {
    (void)s;
    (void)nem;
    (void)xfit;
  }
  virtual void ipf_iteration(const TraceShape& s, int nipf, const double* xfit) {
    (void)s;
    (void)nipf;
    (void)xfit;
  }
  virtual void score_iteration(const TraceShape& s, int nscore, const double* bcur,
                               const double* mu) {
    (void)s;
    (void)nscore;
    (void)bcur;
    (void)mu;
  }
};

}  // namespace tabfit::fit

#endif
