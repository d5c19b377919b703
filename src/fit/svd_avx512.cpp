// The wide evaluation of the decomposition and of the inverse's sum with
// eight lanes (AVX-512F), for processors that have it.
#include "fit/svd.h"
#include "fit/svd_paths.h"

// The library headers come first, compiled for every processor; what follows
// is compiled for this file's instruction set (no fused multiply-add: the
// build forbids contraction).
#include <cblas.h>

#include <cmath>
#include <cstring>

#pragma GCC target("avx512f")
#include "fit/svd_wide.h"

namespace tabfit::fit {

void dsvdc_avx512(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu,
                  double* v, int ldv, double* work, double* keep, int job, int& info) {
  dsvdc_wide<8>(x, ldx, n, p, s, e, u, ldu, v, ldv, work, keep, job, info);
}

void inverse_avx512(int ld, int n, int p, const double* u, const double* v, const double* s,
                    int rank, double* xinv) {
  inverse_wide<8>(ld, n, p, u, v, s, rank, xinv);
}

void rotg_avx512(double* a, double* b, double* c, double* s) { rotg(*a, *b, *c, *s); }

}  // namespace tabfit::fit
