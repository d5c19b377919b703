/*
 * Prints the estimates in two passes over the parameters: the first gathers the column widths, the
 * second writes the rows. Both take their figures from param_figures, so the widths are found from
 * the very values written.
 */
#include "report/params.h"

#include <cmath>

#include "core/limits.h"
#include "io/fields.h"
#include "io/record.h"

namespace tabfit::report {

namespace {

// As long as a term name, since chars() is told to take LABELLEN characters from it.
constexpr char kNoLabel[LABELLEN + 1] = "          ";

}  // namespace

ParamFigures param_figures(int npar, const double* cov, const double* beta, int i) {
  const double se = std::sqrt(at(cov, npar, i, i));
  const double b = beta[i - 1];
  // The limits are symmetric about b before exp, not after: b = 0 with se = 0.5 gives about 0.375
  // and 2.664 around 1.
  return ParamFigures{b, se, std::exp(b), std::exp(b - kZ95 * se), std::exp(b + kZ95 * se)};
}

void printparams(int npar, const int* sel, const double* cov, const double* beta,
                 const char* labels, int columns, io::Widths w) {
  io::blank();
  io::List().lit(" Full Table ------------------------------- ");
  io::Formatted("(a,a)")
      .lit("     Parameter      S.E.  exp(Par) ")
      .lit("  95% Confidence Limits   Term name");
  io::Column estimate("f9.3", w), se("f9.3", w), exp("f9.3", w), lower("f9.3", w), upper("f9.3", w);
  for (int i = 1; i <= npar; ++i) {
    const ParamFigures f = param_figures(npar, cov, beta, i);
    estimate.add(f.estimate);
    se.add(f.se);
    exp.add(f.exp);
    lower.add(f.lower);
    upper.add(f.upper);
  }
  const std::string row =
      "(a1," + io::fit_width("i2", w, sel, npar) + ",a1," + estimate.field() + "," +
      io::group({se.field(), exp.field(), lower.field(), upper.field()}, "2x,") + ",4x,a10)";
  for (int i = 1; i <= npar; ++i) {
    const ParamFigures f = param_figures(npar, cov, beta, i);
    // The names are indexed by design column, not by row: a row with sel = 5 reads the name at 4 *
    // LABELLEN.
    const int col = sel[i - 1];
    // A column number outside the table of term names has no name.
    const char* label = (col >= 1 && col <= columns) ? labels + (col - 1) * LABELLEN : kNoLabel;
    io::Formatted(row)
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
