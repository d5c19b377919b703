// The literal evaluation of the decomposition: the steps of fit/svd_steps.h
// on the reference BLAS's own routines, one call for each call of the
// published routine. It is the measure of the wide evaluations, which must
// give its bits.
#include "fit/svd.h"

#include <cblas.h>

#include "fit/svd_steps.h"

namespace tabfit::fit {

namespace {

struct ReferenceBlas {
  static double nrm2(int n, const double* x) { return cblas_dnrm2(n, x, 1); }
  static void scal(int n, double a, double* x) { cblas_dscal(n, a, x, 1); }
  static void reflect(int n, const double* x, double* c, int ld, int count) {
    for (int j = 0; j < count; ++j) {
      double* column = c + j * ld;
      const double t = -cblas_ddot(n, x, 1, column, 1) / x[0];
      cblas_daxpy(n, t, x, 1, column, 1);
    }
  }
  static void axpy(int n, double a, const double* x, double* y) { cblas_daxpy(n, a, x, 1, y, 1); }
  static void rot(int n, double* x, double* y, double c, double s) {
    cblas_drot(n, x, 1, y, 1, c, s);
  }
  static void rotg(double& a, double& b, double& c, double& s) { cblas_drotg(&a, &b, &c, &s); }
  static void swap(int n, double* x, double* y) { cblas_dswap(n, x, 1, y, 1); }
};

}  // namespace

void dsvdc(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu, double* v,
           int ldv, double* work, int job, int& info) {
  dsvdc_steps<ReferenceBlas>(x, ldx, n, p, s, e, u, ldu, v, ldv, work, job, info);
}

}  // namespace tabfit::fit
