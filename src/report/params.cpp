#include "report/params.h"

#include <cmath>

#include "core/limits.h"
#include "io/record.h"

namespace tabfit::report {

namespace {

// The normal quantile of the 95% limits, a single-precision constant.
constexpr double kZ = static_cast<double>(1.96f);

constexpr char kNoLabel[LABELLEN + 1] = "          ";

}  // namespace

void printparams(int npar, const int* sel, const double* cov, const double* beta,
                 const char (*labels)[10]) {
  io::blank();
  io::List().lit(" Full Table ------------------------------- ");
  io::Formatted("(a,a)")
      .lit("     Parameter      S.E.  exp(Par) ")
      .lit("  95% Confidence Limits   Term name");
  for (int i = 1; i <= npar; ++i) {
    const double se = std::sqrt(at(cov, LDC, i, i));
    const double b = beta[i - 1];
    const int col = sel[i - 1];
    // A column number outside the table of term names has no name.
    const char* label = (col >= 1 && col <= MAXPAR) ? labels[col - 1] : kNoLabel;
    io::Formatted("(a1,i2,a1,f9.3,4(2x,f9.3),4x,a10)")
        .lit("[")
        .i(col)
        .lit("] ")
        .d(b)
        .d(se)
        .d(std::exp(b))
        .d(std::exp(b - kZ * se))
        .d(std::exp(b + kZ * se))
        .chars(label, LABELLEN);
  }
}

}  // namespace tabfit::report
