// The job's defaults and the tolerances every module shares, each in one
// place.
#ifndef TABFIT_CORE_DEFAULTS_H
#define TABFIT_CORE_DEFAULTS_H

namespace tabfit {

// The convergence criterion: the single-precision 0.001 widened to double.
constexpr double kDefaultConv = static_cast<double>(0.001f);

// The EM iterations of "fit em", and of the bootstrap's refits by EM alone.
constexpr int kEmIterations = 200;

// Design values, margins, fitted and observed counts at or below this are
// taken as zero.
constexpr double kZeroTol = 1e-5;

}  // namespace tabfit

#endif
