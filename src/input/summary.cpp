/*
 * Writes the summary as a run of temporary record objects, each of which ends its line when it is
 * destroyed at the semicolon.
 */
#include "input/summary.h"

#include "io/fields.h"
#include "io/record.h"

namespace tabfit::input {

void printsummary(int nx, int nj, int npar, double conv, int method) {
  io::blank();
  io::blank();
  io::List().lit(" Output: ");
  io::blank();
  // Each count widens on its own: the three lines share no column.
  const io::Widths w = io::widths_for(nx, nj, npar);
  // Builds the format for one value: with nx = 1500 the i3 becomes i4, giving "(1x,a,i4)", while
  // nj = 80 in the same job keeps i3.
  const auto count = [&](double v) { return "(1x,a," + io::fit_width("i3", w, v) + ")"; };
  io::Formatted(count(nx)).lit(" No. cells complete table= ").i(nx);
  io::Formatted(count(nj)).lit(" No. cells observed table= ").i(nj);
  io::Formatted(count(npar)).lit(" No. parameters estimated= ").i(npar);
  io::Formatted("(1x,a,e9.3)").lit(" Convergence criterion   = ").d(conv);
  io::blank();
  if (method == 3) {
    io::Formatted("(1x,a)").lit(" Fitting via EM algorithm");
  } else {
    io::Formatted("(1x,a)").lit(" Fitting via Fisher score algorithm");
  }
  io::blank();
}

}  // namespace tabfit::input
