// Generalized (Moore-Penrose) inverse through the singular value decomposition.
//
// svdinv: xinv (p x n, leading dimension ld) = V diag(1/s(k) for s(k) > tol,
// else 0) U' of the n x p matrix x (leading dimension ld, destroyed); xinv may be
// the storage of x. tol = eps * s(1), eps = machine_epsilon() (fit/epsilon.h);
// the test is strict. rank = number of s(k) above tol. info: the decomposition's
// code; when not 0 neither xinv nor rank is written (-1: ld above 300, or n or p
// negative or above ld, which the workspace cannot hold; x is then untouched).
//
// ginv: replaces the n x n matrix a (leading dimension n, n <= 300) by its
// generalized inverse in place, with the caller's workspace. ifault is set to 3
// when the decomposition does not converge or n is beyond the workspace (a then
// holds undefined values, rank is unchanged) and is never cleared.
#ifndef TABFIT_FIT_GINV_H
#define TABFIT_FIT_GINV_H

#include "fit/svd.h"

namespace tabfit::fit {

constexpr int kGinvMaxOrder = 300;

struct SvdWork {
  double s[kGinvMaxOrder + 1];
  double e[kGinvMaxOrder];
  double u[kGinvMaxOrder * kGinvMaxOrder];
  double v[kGinvMaxOrder * kGinvMaxOrder];
  double work[kGinvMaxOrder];
  double keep[kGinvMaxOrder * kGinvMaxOrder];  // the wide evaluations' copy of x
  // The evaluation of the decomposition and of the inverse's sum (fit/svd.h);
  // all give the same bits.
  SvdPath path = SvdPath::fastest;
};

void svdinv(int ld, int n, int p, double* x, double* xinv, SvdWork& w, int& rank, int& info);

void ginv(int n, double* a, int& rank, int& ifault, SvdWork& work);

}  // namespace tabfit::fit

#endif
