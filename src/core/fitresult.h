// FitResult: what one fit of a job found, as a value the caller keeps: the
// fitted tables, the estimates and their covariance, rank, df, the three
// chi-squares, the iteration counts, and the fault that ended it. Every
// vector is sized by the job (complete cells nx, observed cells nj,
// parameters npar).
#ifndef TABFIT_CORE_FITRESULT_H
#define TABFIT_CORE_FITRESULT_H

#include <vector>

namespace tabfit {

// The step of a fit that a fault ended.
enum class FitStep { none, em, start, score };

struct FitResult {
  int fault = 0;                   // 0, or the fault code (1..5) of the step that failed
  FitStep failed = FitStep::none;  // that step
  // The fault is the fit's storage, which could not be had (fault 4): no
  // fault of the table or the design.
  bool short_of_storage = false;

  // The EM fit, when the method ran it.
  bool em_run = false;
  int em_limit = 0;         // the EM iterations allowed (0 is taken as 1)
  int nem = 0;              // EM iterations begun
  int nsweeps = 0;          // IPF sweeps in all
  bool ipf_capped = false;  // the bound on the sweeps ended it unconverged

  // Fisher scoring, when it ran.
  bool scored = false;
  int nscore = 0;          // passes made
  bool converged = false;  // the criterion ended it
  int rank = 0;            // rank of the information matrix

  std::vector<double> xfit;  // fitted complete table (nx)
  std::vector<double> yfit;  // fitted observed table (nj)
  std::vector<double> beta;  // estimates (npar)
  std::vector<double> cov;   // their covariance, npar x npar by columns (leading dimension npar)

  // The statistics of a fit that ended without a fault.
  int total = 0;  // total of the observed counts (running sums truncated to int)
  int df = 0;     // nj - rank
  double gsq = 0.0, xsq = 0.0, ftsq = 0.0;  // likelihood-ratio, Pearson, Freeman-Tukey

  bool ok() const { return fault == 0; }
  // Scoring ended at its bound without a fault and without converging.
  bool score_capped() const { return scored && fault == 0 && !converged; }
  // Element (i, k), 1-based, of the covariance matrix.
  double covariance(int i, int k) const {
    return cov[static_cast<std::size_t>(k - 1) * beta.size() + static_cast<std::size_t>(i - 1)];
  }
};

}  // namespace tabfit

#endif
