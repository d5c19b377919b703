#include "report/collapse.h"

#include "core/limits.h"
#include "io/fields.h"
#include "io/record.h"

namespace tabfit::report {

int collapsetable(int ncoll, const int* scatter, const double* xfit, int nx, int& ncell,
                  double* coll) {
  if (ncoll < 0 || ncoll > kMaxCells) return 1;
  ncell = 0;
  for (int k = 0; k < IMAX; ++k) coll[k] = 0.0;
  for (int i = 0; i < ncoll; ++i) {
    if (scatter[i] > ncell) ncell = scatter[i];
    if (scatter[i] > IMAX) return 2;
  }
  for (int i = 0; i < ncoll; ++i) {
    if (scatter[i] > 0 && i < nx) coll[scatter[i] - 1] = coll[scatter[i] - 1] + xfit[i];
  }
  return 0;
}

void printcollapsed(int ncell, const double* coll, io::Widths w) {
  io::blank();
  io::List().lit(" Collapsed table ------------ ");
  io::blank();
  const std::string row =
      "(a1," + io::fit_width("i2", w, ncell) + ",a2," + io::fit_width("f9.2", w, coll, ncell) + ")";
  for (int k = 1; k <= ncell; ++k) {
    io::Formatted(row).lit("[").i(k).lit("] ").d(coll[k - 1]);
  }
}

}  // namespace tabfit::report
