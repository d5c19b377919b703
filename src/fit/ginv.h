// Generalized (Moore-Penrose) inverse through the singular value decomposition.
//
// svdinv: xinv (p x n, leading dimension ld) = V diag(1/s(k) for s(k) > tol,
// else 0) U' of the n x p matrix x (leading dimension ld, destroyed); xinv may be
// the storage of x. tol = eps * s(1), eps = machine_epsilon() (fit/epsilon.h);
// the test is strict. rank = number of s(k) above tol. info: the decomposition's
// code; when not 0 neither xinv nor rank is written (-1: ld above kGinvMaxOrder,
// or n or p negative or above ld; x is then untouched). std::bad_alloc when
// the workspace cannot be had: x, xinv and rank untouched.
//
// ginv: replaces the n x n matrix a (leading dimension n, n <= kGinvMaxOrder) by its
// generalized inverse in place, with the caller's workspace. ifault is set to 3
// when the decomposition does not converge or n is beyond the workspace (a then
// holds undefined values, rank is unchanged) and is never cleared.
#ifndef TABFIT_FIT_GINV_H
#define TABFIT_FIT_GINV_H

#include <vector>

#include "core/limits.h"
#include "fit/svd.h"

namespace tabfit::fit {

// The largest order: the parameters of a job.
constexpr int kGinvMaxOrder = kMaxParams;

// The decomposition's storage, sized by svdinv for the order of each call and
// kept for the next.
struct SvdWork {
  std::vector<double> s;
  std::vector<double> e;
  std::vector<double> u;
  std::vector<double> v;
  std::vector<double> work;
  std::vector<double> keep;  // the wide evaluations' copy of x
  // The evaluation of the decomposition and of the inverse's sum (fit/svd.h);
  // all give the same bits.
  SvdPath path = SvdPath::fastest;
};

void svdinv(int ld, int n, int p, double* x, double* xinv, SvdWork& w, int& rank, int& info);

void ginv(int n, double* a, int& rank, int& ifault, SvdWork& work);

}  // namespace tabfit::fit

#endif
