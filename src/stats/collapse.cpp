#include "stats/collapse.h"

#include <cmath>

#include "core/limits.h"

namespace tabfit::stats {

namespace {

// Cell k (1-based) of a collapsed table; a cell number outside the table
// (which the statements refuse) reads as an empty cell.
double cell(const double* t, int k) { return (k >= 1 && k <= IMAX) ? t[k - 1] : 0.0; }

}  // namespace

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

double logoddsratio(const double* t, const int* oddscell) {
  double a = cell(t, oddscell[0]);
  double b = cell(t, oddscell[1]);
  double c = cell(t, oddscell[2]);
  double d = cell(t, oddscell[3]);
  // One empty cell: a half is added to all four.
  if (a == 0.0 || b == 0.0 || c == 0.0 || d == 0.0) {
    a = a + 0.5;
    b = b + 0.5;
    c = c + 0.5;
    d = d + 0.5;
  }
  const double ratio = ((a * d) / b) / c;
  return std::log(ratio);
}

double proportion(const double* t, const int* propij, int kind) {
  const double a = cell(t, propij[0]);
  const double b = cell(t, propij[1]);
  const double num = (kind == 1) ? a : 2.0 * a;
  const double den = num + b;
  // Two empty cells (0 / 0): the proportion is taken as 0 rather than NaN.
  if (den == 0.0) return 0.0;
  return num / den;
}

}  // namespace tabfit::stats
