#include "report/collapse.h"

#include <algorithm>
#include <cmath>

#include "driver/jobdata.h"
#include "driver/runstop.h"
#include "io/record.h"

namespace tabfit::report {

namespace {

// Cell k (1-based) of a collapsed table; a cell number outside the table
// (which the statements refuse) reads as an empty cell.
double cell(const double* t, int k) { return (k >= 1 && k <= IMAX) ? t[k - 1] : 0.0; }

}  // namespace

void collapsetable(int ncoll, const int* scatter, const double* xfit, int& ncell, double* coll) {
  // The scatter vector and the complete table hold at most MAXSCAT entries.
  const int n = std::min(ncoll, MAXSCAT);
  ncell = 0;
  for (int k = 0; k < IMAX; ++k) coll[k] = 0.0;
  for (int i = 0; i < n; ++i) {
    if (scatter[i] > ncell) ncell = scatter[i];
    if (scatter[i] > IMAX) {
      io::List().lit(" Scatter value > IMAX in collapse command");
      throw RunStop{};
    }
  }
  // A scatter value of 0 or below leaves its complete cell out.
  for (int i = 0; i < n; ++i) {
    if (scatter[i] > 0) coll[scatter[i] - 1] = coll[scatter[i] - 1] + xfit[i];
  }

  io::blank();
  io::List().lit(" Collapsed table ------------ ");
  io::blank();
  for (int k = 1; k <= ncell; ++k) {
    io::Formatted("(a1,i2,a2,f9.2)").lit("[").i(k).lit("] ").d(coll[k - 1]);
  }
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

void oddspropreport(const double* coll, int iodds, const int* oddscell, int iprop, int icase,
                    const int* propij) {
  if (iodds != 0) {
    io::List().lit("--------------");
    io::Formatted("(a5,f9.2)").lit("  OR ").d(std::exp(logoddsratio(coll, oddscell)));
    io::List().lit("--------------");
  }
  if (iprop != 0) {
    io::List().lit("--------------");
    io::Formatted("(1x/a,i2,a/a,f5.3/a,i2,a,i2,a/)")
        .lit("  [")
        .i(propij[0])
        .lit("]")
        .lit("--------- ")
        .d(proportion(coll, propij, 1))
        .lit("[")
        .i(propij[0])
        .lit("]+[")
        .i(propij[1])
        .lit("]");
    io::List().lit("--------------");
  } else if (icase != 0) {
    io::List().lit("--------------");
    io::Formatted("(1x/a,i2,a/a,f5.3/a,i2,a,i2,a/)")
        .lit(" 2*[")
        .i(propij[0])
        .lit("]")
        .lit("----------- ")
        .d(proportion(coll, propij, 2))
        .lit("2*[")
        .i(propij[0])
        .lit("]+[")
        .i(propij[1])
        .lit("]");
    io::List().lit("--------------");
  }
}

}  // namespace tabfit::report
