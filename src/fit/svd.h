// dsvdc: singular value decomposition x = U diag(s) V' of the n x p matrix x
// (by columns, leading dimension ldx), transcribed from LINPACK's DSVDC
// (Householder bidiagonalisation, then implicitly shifted QR on the bidiagonal)
// on the level-1 BLAS. job = ab: a = 0 no U, 1 all n columns of U, >= 2 the
// first min(n, p); b = 0 no V, 1 V. x is destroyed. s receives the singular
// values in non-increasing order (at least min(n + 1, p) elements), e the
// superdiagonal (p elements), work n elements.
//   info: 0 success; otherwise the index of the first singular value that did
//   not converge within 30 QR sweeps (only s(info + 1..) are then correct).
#ifndef TABFIT_FIT_SVD_H
#define TABFIT_FIT_SVD_H

namespace tabfit::fit {

void dsvdc(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu, double* v,
           int ldv, double* work, int job, int& info);

}  // namespace tabfit::fit

#endif
