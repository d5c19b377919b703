#include "report/covreport.h"

#include <algorithm>
#include <string>

#include "core/limits.h"
#include "io/fields.h"
#include "io/record.h"

namespace tabfit::report {

void printcov(int npar, const int* sel, const double* cov, io::Widths w) {
  io::blank();
  io::List().lit(" Covariance matrix for estimators -----------");
  io::blank();
  // Blocks of at most six columns, each listing every row.
  const int nblocks = (npar - 1) / 6 + 1;
  // A column heading takes the eleven columns of a value and its blank: six
  // blanks and "[", i2, "] " as long as the numbers fit two digits. The row
  // labels push the values right by what the number gains, and so the indent.
  io::Column numbers("i2", w);
  for (int k = 0; k < npar; ++k) numbers.add(sel[k]);
  const std::string number = numbers.field();
  const int digits = numbers.width();
  const std::string indent = std::to_string(digits) + "x";
  const std::string blanks = std::to_string(std::max(8 - digits, 1)) + "x";
  const std::string heading = "(" + indent + ",6(" + blanks + ",a1," + number + ",a2))";
  const std::string row_format = "(a," + number + ",a,6(d10.4,1x))";
  for (int b = 1; b <= nblocks; ++b) {
    const int first = 6 * b - 5;
    const int last = std::min(npar, 6 * b);
    {
      io::Formatted head(heading);
      for (int k = first; k <= last; ++k) head.lit("[").i(sel[k - 1]).lit("] ");
    }
    for (int i = 1; i <= npar; ++i) {
      io::Formatted row(row_format);
      row.lit("[").i(sel[i - 1]).lit("] ");
      for (int k = first; k <= last; ++k) row.d(at(cov, npar, i, k));
    }
  }
}

}  // namespace tabfit::report
