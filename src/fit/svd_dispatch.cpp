// Which evaluation of the decomposition runs: the wide ones this build has
// (CMakeLists.txt defines TABFIT_SVD_PLAIN, TABFIT_SVD_AVX2 and
// TABFIT_SVD_AVX512 for those it compiles), of those the ones this
// processor has, asked of it at run time.
#include "fit/svd.h"
#include "fit/svd_paths.h"

namespace tabfit::fit {

namespace {

// The evaluation of a wide path when this build has it, else nullptr.
const SvdEvaluation* built(SvdPath path) {
  switch (path) {
#ifdef TABFIT_SVD_PLAIN
    case SvdPath::plain:
      return &svd_plain_evaluation;
#endif
#ifdef TABFIT_SVD_AVX2
    case SvdPath::avx2:
      return &svd_avx2_evaluation;
#endif
#ifdef TABFIT_SVD_AVX512
    case SvdPath::avx512:
      return &svd_avx512_evaluation;
#endif
    default:
      return nullptr;
  }
}

// Whether the processor has the instructions of a path this build has.
bool processor_runs(SvdPath path) {
  switch (path) {
#ifdef TABFIT_SVD_AVX2
    case SvdPath::avx2:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
#endif
#ifdef TABFIT_SVD_AVX512
    case SvdPath::avx512:
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx512f");
#endif
    default:
      return true;
  }
}

}  // namespace

bool svd_path_available(SvdPath path) {
  if (path == SvdPath::fastest || path == SvdPath::literal) return true;
  return built(path) != nullptr && processor_runs(path);
}

SvdPath widest_svd_path() {
  if (svd_path_available(SvdPath::avx512)) return SvdPath::avx512;
  if (svd_path_available(SvdPath::avx2)) return SvdPath::avx2;
  if (svd_path_available(SvdPath::plain)) return SvdPath::plain;
  return SvdPath::literal;
}

SvdPath resolve_svd_path(SvdPath path) {
  return path != SvdPath::fastest && svd_path_available(path) ? path : widest_svd_path();
}

const SvdEvaluation* wide_evaluation(SvdPath path) {
  return svd_path_available(path) ? built(path) : nullptr;
}

void dsvdc_on(SvdPath path, double* x, int ldx, int n, int p, double* s, double* e, double* u,
              int ldu, double* v, int ldv, double* work, double* keep, int job, int& info) {
  if (const SvdEvaluation* wide = wide_evaluation(resolve_svd_path(path))) {
    wide->dsvdc(x, ldx, n, p, s, e, u, ldu, v, ldv, work, keep, job, info);
  } else {
    dsvdc(x, ldx, n, p, s, e, u, ldu, v, ldv, work, job, info);
  }
}

}  // namespace tabfit::fit
