// The wide evaluation of the decomposition and of the inverse's sum with
// two lanes (SSE2, which every x86-64 processor has).
#include "fit/svd.h"
#include "fit/svd_paths.h"

// The library headers come first, compiled for every processor; what follows
// is compiled for this file's instruction set (no fused multiply-add: the
// build forbids contraction).
#include <cblas.h>

#include <cmath>
#include <cstring>

#include "fit/svd_wide.h"

namespace tabfit::fit {

void dsvdc_plain(double* x, int ldx, int n, int p, double* s, double* e, double* u, int ldu,
                 double* v, int ldv, double* work, double* keep, int job, int& info) {
  dsvdc_wide<2>(x, ldx, n, p, s, e, u, ldu, v, ldv, work, keep, job, info);
}

void inverse_plain(int ld, int n, int p, const double* u, const double* v, const double* s,
                   int rank, double* xinv) {
  inverse_wide<2>(ld, n, p, u, v, s, rank, xinv);
}

void rotg_plain(double* a, double* b, double* c, double* s) { rotg(*a, *b, *c, *s); }

}  // namespace tabfit::fit
