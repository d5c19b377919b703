// The wide evaluation of the decomposition and of the inverse's sum with
// two lanes (SSE2 on x86-64, which every such processor has; the compilers' vector extensions
// elsewhere).
#include "fit/svd_wide.h"

namespace tabfit::fit {

const SvdEvaluation svd_plain_evaluation = evaluation_of<2>();

}  // namespace tabfit::fit
