// The information of an incomplete table's fit from the observed-data
// likelihood itself, and the covariance of the estimates it gives.
//
// The observed counts y_o are Poisson with means mu_o = sum of mu_c over the
// complete cells c that fall into o, mu_c = exp(x_c' b + offset_c). The
// log-likelihood l(b) = sum_o [y_o log mu_o - mu_o] has the gradient
// sum_c (y_o / mu_o - 1) mu_c x_c and the observed information (minus its
// second derivative)
//   I = sum_o (y_o / mu_o^2) s_o s_o' - sum_c (y_o / mu_o - 1) mu_c x_c x_c',
// s_o = sum of mu_c x_c over the cells of o. Its expectation, sum_o s_o s_o'
// / mu_o, is the information Fisher scoring uses; for a complete table the
// two are the same (y_o / mu_o^2 mu_o^2 - (y_o - mu_o) = mu_o).
#ifndef TABFIT_FIT_OBSERVEDINFO_H
#define TABFIT_FIT_OBSERVEDINFO_H

#include <vector>

#include "core/rank.h"

namespace tabfit::fit {

// An incomplete table at given fitted means, read and never altered.
struct ObservedTable {
  int nx = 0;                   // complete cells
  int nj = 0;                   // observed cells
  int npar = 0;                 // parameters
  const int* filter = nullptr;  // observed cell (1..nj) of each complete cell; 0: none
  const double* obs = nullptr;  // observed counts (nj)
  const double* c = nullptr;    // design, by columns, leading dimension ldc (rows nx)
  int ldc = 0;
  const double* xfit = nullptr;  // mu_c of each complete cell (nx)
};

// I into info (resized to npar), an observed cell at a time. An observed
// cell whose fitted count is not above 0 takes no part (its count is 0 at any
// maximum); s holds each s_o in turn (npar), the caller's storage.
void observed_information(const ObservedTable& t, Symmetric& info, std::vector<double>& s);

// The covariance of the estimates, the inverse of the information over its
// independent columns as the complete table's is found (core/rank.h: a
// Cholesky decomposition in column order, a pivot at most kRankTol of its
// column's diagonal a dependent column), a column whose diagonal is at most
// kRankTol of the largest one's (a parameter run off toward infinity, whose
// cells are fitted near zero) dependent too: by columns (leading dimension
// npar), the rows and columns of the dependent ones NaN. info is
// overwritten. Returns the number of independent columns.
int observed_covariance(Symmetric& info, std::vector<double>& cov);

}  // namespace tabfit::fit

#endif
