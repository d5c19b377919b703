#include "report/collapse.h"

#include "core/limits.h"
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

void printcollapsed(int ncell, const double* coll) {
  io::blank();
  io::List().lit(" Collapsed table ------------ ");
  io::blank();
  for (int k = 1; k <= ncell; ++k) {
    io::Formatted("(a1,i2,a2,f9.2)").lit("[").i(k).lit("] ").d(coll[k - 1]);
  }
}

}  // namespace tabfit::report
