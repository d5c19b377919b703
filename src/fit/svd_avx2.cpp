// The wide evaluation of the decomposition and of the inverse's sum with
// four lanes (AVX2); compiled with -mavx2, and run only where the processor has it.
#include "fit/svd_wide.h"

namespace tabfit::fit {

const SvdEvaluation svd_avx2_evaluation = evaluation_of<4>();

}  // namespace tabfit::fit
