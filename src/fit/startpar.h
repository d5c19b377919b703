// startpar: least-squares starting values of the log-linear parameters.
// Regresses the responses beta(1..nrow) (log fitted counts; a response of 0 is
// used where beta(i) <= 0) on the design rows c(i, 1..npar) (by columns,
// leading dimension ld) by square-root-free Givens rotations on a packed upper
// triangle of (npar + 1)(npar + 2)/2 elements.
//   beta out: the coefficients in beta(1..npar) (on failure whatever the
//   back-substitution gives).
//   ifault: set to 5 on any failure, unchanged otherwise:
//     a column dependent on earlier ones, exactly or with a residual weight
//     below 1e-12 (beta holds what the back-substitution gives);
//     npar outside 0..kMaxParams, nrow outside 0..kMaxCells, ld below nrow:
//     nothing is touched.
//   std::bad_alloc when the triangle's storage cannot be had: beta untouched.
//   work: the caller's storage for the triangle and one row.
//
// The triangle is that of square-root-free Givens rotations (W. M. Gentleman,
// "Least squares computations by Givens transformations without square roots",
// J. Inst. Maths Applics 12, 1973), packed by columns: element (r, k), r <= k,
// 1-based, at position k(k - 1)/2 + r.
// Off the diagonal stand the multipliers of the unit upper triangular factor,
// the transformed response in the last column. The diagonal holds 1/D, the
// reciprocal of the weight D of pivot row k (the sum of squares of column k
// left after the columns before it), and two values that are markers, not
// reciprocal weights: -1 a pivot row still empty (the next row with a nonzero
// value in column k becomes it), 0 a pivot row of infinite weight (a
// constraint, which absorbs column k of every later row exactly; startpar's
// rows of variance 1 never make one, but givinc handles it).
#ifndef TABFIT_FIT_STARTPAR_H
#define TABFIT_FIT_STARTPAR_H

#include <vector>

#include "core/limits.h"

namespace tabfit::fit {

// The caller's storage, grown to the job's size and kept for the next call.
struct GivensWork {
  std::vector<double> tri;  // the packed upper triangle
  std::vector<double> row;  // the npar design values and the response
};

void startpar(const double* c, int ld, int nrow, int npar, double* beta, int& ifault,
              GivensWork& work);

// Includes one row (row(1..nc), the response last) with variance wvar into the
// packed triangle tri of capacity ntri; row is overwritten. ierr: 0, 1 capacity,
// 2 negative wvar, 3 last diagonal 0, -1 remaining variance not positive.
void givinc(double* tri, int ntri, int nc, double* row, double wvar, int& ierr);

// Removes pivot rows whose weight is below stol among columns 1..nc-1, passing
// their information to later columns. ierr: 1 capacity, else minus the count.
void givsing(double* tri, int ntri, int nc, double stol, double* work, int& ierr);

// Back-substitution into coef(1..nc-1). ierr: 1 capacity, else minus the number
// of empty pivot rows (their coefficients are 0).
void givsolve(const double* tri, int ntri, int nc, double* coef, int ncoef, int& ierr);

}  // namespace tabfit::fit

#endif
