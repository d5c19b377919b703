// The figures of a fitted report that must be read with care, each said in
// words a statistician can act on (the job driver writes them as warnings):
//   - parameters that the design does not identify (its columns, over the
//     complete cells, of rank below the number of parameters), naming each
//     column that is a combination of the ones before it; or, with a design
//     of full rank, parameters that the fit does not identify (its
//     information matrix of lower rank, no cell fitted as zero);
//   - observed cells fitted as zero (at or below 1e-5; observed cells that
//     receive no complete cell are left aside): parameters without a finite
//     estimate, and the df with those cells counted out;
//   - a likelihood-ratio chi-square below zero by more than rounding can
//     give: below -1e-9 (1 + total count), while rounding an exact fit leaves
//     terms of about 1e-12 of the counts.
#ifndef TABFIT_STATS_DIAGNOSE_H
#define TABFIT_STATS_DIAGNOSE_H

#include <string>
#include <vector>

#include "core/fitresult.h"
#include "core/jobdata.h"

namespace tabfit::stats {

// A design column (1-based, among the parameters) that is a combination of
// earlier columns: those columns (none for a column of zeros).
struct Dependence {
  int column;
  std::vector<int> of;
};

// The rank of columns 1..npar of c (leading dimension ldc) over rows 1..nx,
// by the design's one rank decision (core/rank.h), in column order; each
// dependent column with the earlier independent ones whose coefficient in it
// exceeds 1e-9.
int design_rank(const double* c, int ldc, int nx, int npar, std::vector<Dependence>& dependent);

// The cells fitted as zero: observed cells that receive a complete cell and
// whose fitted count is at most 1e-5; with_counts of them have a count above
// 1e-5. df is the degrees of freedom with those cells counted out:
// (cells - cells fitted as zero) - rank.
struct ZeroFits {
  int cells = 0;
  int with_counts = 0;
  int df = 0;
};
ZeroFits zero_fits(const JobData& job, const FitResult& fit);

// The rank of the job's design and its dependent columns, as design_rank
// finds them: checked before the fit, whose storage it need not share.
struct DesignCheck {
  int rank = 0;
  std::vector<Dependence> dependent;
};
DesignCheck check_design(const JobData& job);

// Every warning of a job's fit, in the order above.
std::vector<std::string> fit_warnings(const JobData& job, const FitResult& fit,
                                      const DesignCheck& design);

}  // namespace tabfit::stats

#endif
