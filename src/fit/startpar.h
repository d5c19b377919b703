// startpar: least-squares starting values of the log-linear parameters.
// Regresses the responses beta(1..nrow) (log fitted counts; a response of 0 is
// used where beta(i) <= 0) on the design rows c(i, 1..npar) by square-root-free
// Givens rotations on a packed upper triangle (capacity 5050: npar at most 99).
//   beta out: the coefficients in beta(1..npar) (on failure whatever the
//   back-substitution gives, unchanged when npar >= 100).
//   ifault: set to 5 on any failure (a column dependent on earlier ones, exactly
//   or with a residual weight below 1e-12; npar >= 100); unchanged otherwise.
//   Working storage is static: not reentrant.
#ifndef TABFIT_FIT_STARTPAR_H
#define TABFIT_FIT_STARTPAR_H

namespace tabfit::fit {

constexpr int kTriCapacity = 5050;

void startpar(const double* c, int nrow, int npar, double* beta, int& ifault);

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
