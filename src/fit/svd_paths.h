// The accumulation of the generalized inverse (fit/ginv.h) in the wider
// evaluations of the decomposition, one for each: xinv (p x n, leading
// dimension ld, holding 0) receives V diag(1/s(k), k <= rank) U' with the
// bits of the literal accumulation. Defined with the decompositions in
// svd_plain.cpp, svd_avx2.cpp and svd_avx512.cpp; the last two run only where
// svd_path_available (fit/svd.h) says so.//
// The plane rotation of the wider evaluations, with the arguments of the
// library's cblas_drotg and its bits: rotg_plain, rotg_avx2, rotg_avx512.
#ifndef TABFIT_FIT_SVD_PATHS_H
#define TABFIT_FIT_SVD_PATHS_H

namespace tabfit::fit {

void inverse_plain(int ld, int n, int p, const double* u, const double* v, const double* s,
                   int rank, double* xinv);
void inverse_avx2(int ld, int n, int p, const double* u, const double* v, const double* s, int rank,
                  double* xinv);
void inverse_avx512(int ld, int n, int p, const double* u, const double* v, const double* s,
                    int rank, double* xinv);

void rotg_plain(double* a, double* b, double* c, double* s);
void rotg_avx2(double* a, double* b, double* c, double* s);
void rotg_avx512(double* a, double* b, double* c, double* s);

}  // namespace tabfit::fit

#endif
