/*
 * Writes three chi-squares with P values that report_tail takes from the same df, and df last.
 */
#include "report/gof.h"

#include <string>

#include "io/fields.h"
#include "io/record.h"
#include "stats/tail.h"

namespace tabfit::report {

// The arguments come as xsq, gsq, ftsq, while the records run gsq, xsq, ftsq; all are doubles, so
// a swap in a call compiles and puts figures under the wrong labels.
void printgof(int df, double xsq, double gsq, double ftsq, io::Widths w) {
  io::blank();
  // The P values stay in one column: the statistics share their width.
  const double figures[] = {gsq, xsq, ftsq};
  const std::string line = "(a," + io::fit_width("f7.2", w, figures, 3) + ",a,f4.2)";
  io::Formatted(line)
      .lit("   Gibbs Chi-square = ")
      .d(gsq)
      .lit(" P=")
      .d(stats::report_tail(gsq, df));
  io::Formatted(line)
      .lit(" Pearson Chi-square = ")
      .d(xsq)
      .lit(" P=")
      .d(stats::report_tail(xsq, df));
  io::Formatted(line)
      .lit("     F-T Chi-square = ")
      .d(ftsq)
      .lit(" P=")
      .d(stats::report_tail(ftsq, df));
  io::Formatted("(a," + io::fit_width("i4", w, df) + ")").lit("                 df = ").i(df);
}

}  // namespace tabfit::report
