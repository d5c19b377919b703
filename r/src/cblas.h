// The few CBLAS routines the decomposition calls, on R's own BLAS: R links
// its packages to the BLAS it was built with (BLAS_LIBS) through the Fortran
// interface of R_ext/BLAS.h, and this header gives the engine's calls that
// interface, so that the package needs no CBLAS of the system's.
#ifndef TABFIT_R_CBLAS_H
#define TABFIT_R_CBLAS_H

#include <R_ext/BLAS.h>

inline double cblas_dnrm2(int n, const double* x, int incx) {
  return F77_CALL(dnrm2)(&n, x, &incx);
}

inline double cblas_ddot(int n, const double* x, int incx, const double* y, int incy) {
  return F77_CALL(ddot)(&n, x, &incx, y, &incy);
}

inline void cblas_daxpy(int n, double a, const double* x, int incx, double* y, int incy) {
  F77_CALL(daxpy)(&n, &a, x, &incx, y, &incy);
}

inline void cblas_dscal(int n, double a, double* x, int incx) { F77_CALL(dscal)(&n, &a, x, &incx); }

inline void cblas_dswap(int n, double* x, int incx, double* y, int incy) {
  F77_CALL(dswap)(&n, x, &incx, y, &incy);
}

inline void cblas_drot(int n, double* x, int incx, double* y, int incy, double c, double s) {
  F77_CALL(drot)(&n, x, &incx, y, &incy, &c, &s);
}

// drotg overwrites a and b (r and z), as its Fortran interface does.
inline void cblas_drotg(double* a, double* b, double* c, double* s) { F77_CALL(drotg)(a, b, c, s); }

#endif
