// dsvdc: singular value decomposition x = U diag(s) V' of the n x p matrix x
// (by columns, leading dimension ldx), transcribed from LINPACK's DSVDC
// (Householder bidiagonalisation, then implicitly shifted QR on the bidiagonal)
// on the level-1 BLAS. job = ab: a = 0 no U, 1 all n columns of U, >= 2 the
// first min(n, p); b = 0 no V, 1 V. x is destroyed. s receives the singular
// values in non-increasing order (at least min(n + 1, p) elements), e the
// superdiagonal (p elements), work n elements.
//   info: 0 success; otherwise the index of the first singular value that did
//   not converge within 30 QR sweeps (only s(info + 1..) are then correct).
//
// The literal evaluation, dsvdc, makes one call of the reference BLAS for
// each call of the published routine. The same decomposition in wider
// evaluations (fit/svd_paths.h) takes the same arguments and one more, keep
// (n x p elements, the caller's storage), and gives the same bits in s, e, U,
// V, x, work and info. Every element gets exactly the operations, in the
// order, that the published routine on the reference BLAS gives it (the
// lanes of a vector hold different columns or elements, never parts of one
// sum); only which of two NaN operands an operation passes on, and so the
// sign and payload of a NaN result, is the choice of the compiled code. keep
// receives a copy of x, and when a NaN stands anywhere in the results the
// literal evaluation decomposes that copy again, so that the NaNs are its own.
//   plain   the dot products of several columns at once, the vector updates
//           and the rotations of U and V two elements at a time, the plane
//           rotations (drotg) in the code for finite operands; in every
//           build but one configured with -DTABFIT_WIDE=OFF.
//   avx2    the same, four elements at a time; built where the compiler
//           targets x86 and has AVX2, run where the processor has it.
//   avx512  the same, eight elements at a time; built where the compiler
//           targets x86 and has AVX-512F, run where the processor has it.
// dsvdc_on runs the evaluation that path names; fastest names the widest the
// build and the processor have, and an evaluation either lacks is never run:
// dsvdc_on takes that widest instead. The literal evaluation does not use keep.
#ifndef TABFIT_FIT_SVD_H
#define TABFIT_FIT_SVD_H

namespace tabfit::fit {

enum class SvdPath { fastest, literal, plain, avx2, avx512 };

// Whether this build and processor run the path (fastest and literal: always).
bool svd_path_available(SvdPath path);

// The widest of avx512, avx2 and plain that this build and processor run;
// literal when none.
SvdPath widest_svd_path();

// path itself when available and not fastest, else widest_svd_path().
SvdPath resolve_svd_path(SvdPath path);

void dsvdc(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu, double* v,
           int ldv, double* work, int job, int& info);

void dsvdc_on(SvdPath path, double* x, int ldx, int n, int p, double* s, double* e, double* u,
              int ldu, double* v, int ldv, double* work, double* keep, int job, int& info);

}  // namespace tabfit::fit

#endif
