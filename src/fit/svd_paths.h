// The wider evaluations of the decomposition, each in a file of its own
// compiled for its instruction set, and only where the compiler has that
// (svd_plain.cpp, svd_avx2.cpp, svd_avx512.cpp, chosen by CMakeLists.txt):
//   dsvdc    dsvdc's arguments and keep (fit/svd.h), dsvdc's bits;
//   inverse  the accumulation of the generalized inverse (fit/ginv.h):
//            xinv (p x n, leading dimension ld, holding 0) receives
//            V diag(1/s(k), k <= rank) U' with the bits of the literal
//            accumulation;
//   rotg     the plane rotation, with the arguments and the bits of the
//            library's cblas_drotg.
#ifndef TABFIT_FIT_SVD_PATHS_H
#define TABFIT_FIT_SVD_PATHS_H

#include "fit/svd.h"

namespace tabfit::fit {

struct SvdEvaluation {
  void (*dsvdc)(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu,
                double* v, int ldv, double* work, double* keep, int job, int& info);
  void (*inverse)(int ld, int n, int p, const double* u, const double* v, const double* s, int rank,
                  double* xinv);
  void (*rotg)(double* a, double* b, double* c, double* s);
};

// Defined only in a build that has them.
extern const SvdEvaluation svd_plain_evaluation;
extern const SvdEvaluation svd_avx2_evaluation;
extern const SvdEvaluation svd_avx512_evaluation;

// The wide evaluation that path names when this build and processor run it
// (svd_path_available), else nullptr (always for literal and fastest).
const SvdEvaluation* wide_evaluation(SvdPath path);

}  // namespace tabfit::fit

#endif
