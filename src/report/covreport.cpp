#include "report/covreport.h"

#include <algorithm>

#include "core/limits.h"
#include "io/record.h"

namespace tabfit::report {

void printcov(int npar, const int* sel, const double* cov) {
  io::blank();
  io::List().lit(" Covariance matrix for estimators -----------");
  io::blank();
  // Blocks of at most six columns, each listing every row.
  const int nblocks = (npar - 1) / 6 + 1;
  for (int b = 1; b <= nblocks; ++b) {
    const int first = 6 * b - 5;
    const int last = std::min(npar, 6 * b);
    {
      io::Formatted head("(2x,6(6x,a1,i2,a2))");
      for (int k = first; k <= last; ++k) head.lit("[").i(sel[k - 1]).lit("] ");
    }
    for (int i = 1; i <= npar; ++i) {
      io::Formatted row("(a,i2,a,6(d10.4,1x))");
      row.lit("[").i(sel[i - 1]).lit("] ");
      for (int k = first; k <= last; ++k) row.d(at(cov, npar, i, k));
    }
  }
}

}  // namespace tabfit::report
