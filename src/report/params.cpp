#include "report/params.h"

#include <cmath>

#include "core/limits.h"
#include "io/record.h"

namespace tabfit::report {

namespace {

constexpr char kNoLabel[LABELLEN + 1] = "          ";

}  // namespace

ParamFigures param_figures(int npar, const double* cov, const double* beta, int i) {
  const double se = std::sqrt(at(cov, npar, i, i));
  const double b = beta[i - 1];
  return ParamFigures{b, se, std::exp(b), std::exp(b - kZ95 * se), std::exp(b + kZ95 * se)};
}

void printparams(int npar, const int* sel, const double* cov, const double* beta,
                 const char* labels, int columns) {
  io::blank();
  io::List().lit(" Full Table ------------------------------- ");
  io::Formatted("(a,a)")
      .lit("     Parameter      S.E.  exp(Par) ")
      .lit("  95% Confidence Limits   Term name");
  for (int i = 1; i <= npar; ++i) {
    const ParamFigures f = param_figures(npar, cov, beta, i);
    const int col = sel[i - 1];
    // A column number outside the table of term names has no name.
    const char* label = (col >= 1 && col <= columns) ? labels + (col - 1) * LABELLEN : kNoLabel;
    io::Formatted("(a1,i2,a1,f9.3,4(2x,f9.3),4x,a10)")
        .lit("[")
        .i(col)
        .lit("] ")
        .d(f.estimate)
        .d(f.se)
        .d(f.exp)
        .d(f.lower)
        .d(f.upper)
        .chars(label, LABELLEN);
  }
}

}  // namespace tabfit::report
