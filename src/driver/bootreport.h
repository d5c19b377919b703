// The bootstrap's records: its trace and its summary.
//   BootTrace: at print level 1 and above the way the samples are refitted,
//   each sample drawn (its number and counts) and the refits' scoring trace;
//   every sample done is passed on to progress (if any).
//   print_bootstrap: the summary of a bootstrap that has run: the percentiles
//   of the likelihood-ratio chi-square, and the collapsed cells, the odds
//   ratio and the proportion the job asks for, with their standard errors and
//   95% limits; with Widths::grow (a job beyond 100 cells or parameters) the
//   fields widen as their figures need.
#ifndef TABFIT_DRIVER_BOOTREPORT_H
#define TABFIT_DRIVER_BOOTREPORT_H

#include "boot/bootstrap.h"
#include "core/jobdata.h"
#include "driver/trace.h"
#include "fit/trace.h"

namespace tabfit::driver {

class BootTrace : public boot::SampleObserver {
 public:
  BootTrace(int iprint, boot::SampleObserver* progress);
  void run_begins(bool by_scoring) override;
  void sample_drawn(int sample, const double* counts, int nj) override;
  void sample_done(int done, int total) override;
  void filter_checked(const fit::TraceShape& s) override;
  void scaling_iteration(const fit::TraceShape& s, int nscal) override;
  void em_iteration(const fit::TraceShape& s, int nem, const double* xfit) override;
  void ipf_iteration(const fit::TraceShape& s, int nipf, const double* xfit) override;
  void score_iteration(const fit::TraceShape& s, int nscore, const double* bcur,
                       const double* mu) override;

 private:
  int iprint_;
  boot::SampleObserver* progress_;
  IterationTrace iterations_;
};

void print_bootstrap(const JobData& job, const boot::BootResult& r);

}  // namespace tabfit::driver

#endif
