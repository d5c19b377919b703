// The wide evaluation of the decomposition and of the inverse's sum with
// eight lanes (AVX-512F); compiled with -mavx512f, and run only where the processor has it.
#include "fit/svd_wide.h"

namespace tabfit::fit {

const SvdEvaluation svd_avx512_evaluation = evaluation_of<8>();

}  // namespace tabfit::fit
